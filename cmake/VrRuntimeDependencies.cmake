# What the runtime alone needs (VR_RUNTIME_ONLY): threads and zlib. On Windows, zlib is
# Debian's libz-mingw-w64-dev, linked statically so that no DLL of it is needed.

find_package(Threads REQUIRED)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

if(WIN32)
  # Every program and DLL in one folder, with the compiler's runtime DLLs beside them, so
  # that the folder runs as it is under Wine or on a Windows machine.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
      file(COPY ${found} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endif()
  endforeach()
  # Frame pointers for the crash report's stack walk, and DWARF 4: Wine's DbgHelp
  # reads no later version of the line tables.
  add_compile_options(-fno-omit-frame-pointer -gdwarf-4)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
endif()
