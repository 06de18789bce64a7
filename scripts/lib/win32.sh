# The Windows cross build: MinGW-w64, Wine on a 32-bit prefix, and the libraries
# cross-built from Debian's own sources (GoogleTest from the googletest package,
# libpng from its source package). Sourced by scripts/test-windows after
# deps.sh (whose vr_install_win32_deps installs the packages); the Linux build
# never needs any of it.
#   vr_win32_prefix DIR           a 32-bit Wine prefix in DIR, exported as WINEPREFIX
#   vr_build_win32_deps DIR ARCH  libpng and GoogleTest for ARCH (i686 or x86_64)
#                                 installed below DIR/prefix (zlib is Debian's own
#                                 libz-mingw-w64-dev); the source is kept in DIR

vr_win32_sudo() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

vr_win32_prefix() {
  export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all
  # No Mono or Gecko download prompt: the tests need neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
}

# The deb-src twin of the machine's deb entry for its release, with the same
# Signed-By, so that apt checks the source package against the signed index.
vr_win32_deb_src() {
  local list=/etc/apt/sources.list.d/vr-deb-src.sources
  [ -f "$list" ] && return 0
  local release
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local entry
  entry=$(awk -v release="$release" '
    function flush() {
      if (deb && suite && uris != "") { print uris; if (signed != "") print signed; found = 1 }
      deb = suite = 0; uris = signed = ""
    }
    found { exit }
    /^[ \t]*$/ { flush(); next }
    /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release) suite = 1 }
    /^URIs:/ { uris = $0 }
    /^Signed-By:/ { signed = $0 }
    END { if (!found) flush() }' /etc/apt/sources.list.d/*.sources 2>/dev/null)
  if [ -z "$entry" ]; then
    echo "No deb entry for $release in /etc/apt/sources.list.d/*.sources" >&2
    return 1
  fi
  printf 'Types: deb-src\n%s\nSuites: %s\nComponents: main\n' "$entry" "$release" |
    vr_win32_sudo tee "$list" >/dev/null
  vr_win32_sudo apt-get update -qq
}

# Checks each file a .dsc lists against its SHA-256 there.
vr_win32_check_dsc() {
  local dsc="$1" dir
  dir=$(dirname "$dsc")
  awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' \
      "$dsc" | (cd "$dir" && sha256sum --check --quiet --strict)
}

# The .dsc of libpng in DIR, or nothing.
vr_win32_dsc() {
  local found
  for found in "$1"/libpng1.6_*.dsc; do
    [ -f "$found" ] && echo "$found"
    return 0
  done
}

# Fetches and unpacks libpng's Debian source into DIR/libpng once; the unpacked
# tree is reused while the downloaded files still match their .dsc.
vr_win32_libpng_source() {
  local dir="$1/libpng-source"
  local dsc
  dsc=$(vr_win32_dsc "$dir")
  if [ -n "$dsc" ] && [ -f "$dir/unpacked.stamp" ] && vr_win32_check_dsc "$dsc"; then
    return 0
  fi
  vr_win32_deb_src
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && apt-get source --download-only -qq libpng1.6 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true)
  dsc=$(vr_win32_dsc "$dir")
  if [ -z "$dsc" ]; then
    echo "apt-get source libpng1.6 brought no .dsc" >&2
    return 1
  fi
  if ! vr_win32_check_dsc "$dsc"; then
    echo "libpng's source files do not match $dsc" >&2
    return 1
  fi
  (cd "$dir" && dpkg-source --no-check -x "$(basename "$dsc")" tree >/dev/null)
  touch "$dir/unpacked.stamp"
}

vr_build_win32_deps() {
  local dir="$1" arch="$2"
  local prefix="$dir/prefix"
  local toolchain="$root/cmake/MinGW.toolchain.cmake"
  [ -f "$prefix/done.stamp" ] && return 0
  vr_win32_libpng_source "$dir"
  # Static archives, so that the programs need no DLL of these beside them.
  cmake -S "$dir/libpng-source/tree" -B "$dir/libpng-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVR_MINGW_ARCH="$arch" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_USE_STATIC_LIBS=ON >/dev/null
  cmake --build "$dir/libpng-build" -j "$(vr_jobs)" --target install >/dev/null
  cmake -S /usr/src/googletest -B "$dir/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVR_MINGW_ARCH="$arch" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$dir/googletest-build" -j "$(vr_jobs)" --target install >/dev/null
  touch "$prefix/done.stamp"
}
