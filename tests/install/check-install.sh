#!/usr/bin/env bash
# The installed tree as users and packagers get it, one step per ctest test:
#   install        `cmake --install` of the build tree into a fresh prefix
#   find-package   a program outside the source tree built with find_package(Vr), then run
#   pkg-config     the same program built with `pkg-config --cflags --libs vr`, then run
#   program        the installed quadrivu starts from the prefix, on the prefix's libraries
#   desktop-entry  the installed desktop entry validates and names an installed program and icon
# The build passes its tools and folders in VR_* variables.
set -euo pipefail
step=$1

# ctest hands a GUI step one X server of the run's pool as "id:<n>,slots:1"; scripts/test lists
# the pool's displays in VR_TEST_DISPLAYS.
if [ -n "${CTEST_RESOURCE_GROUP_0_XSERVERS:-}" ] && [ -n "${VR_TEST_DISPLAYS:-}" ]; then
  slot=${CTEST_RESOURCE_GROUP_0_XSERVERS#id:}
  read -r -a displays <<<"$VR_TEST_DISPLAYS"
  if [ -n "${displays[${slot%%,*}]:-}" ]; then
    export DISPLAY=${displays[${slot%%,*}]}
  fi
fi
prefix="$VR_WORK/prefix"
libdir="$prefix/$VR_LIBDIR"

fail() {
  echo "$*" >&2
  exit 1
}

# A consumer starts on its own source copy, so nothing of the source tree is in reach.
fresh_consumer() {
  local folder="$VR_WORK/$1"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$VR_CONSUMER/main.cpp" "$VR_CONSUMER/CMakeLists.txt" "$folder/"
  echo "$folder"
}

# Fails unless the binary loads libvr from the prefix.
expect_prefix_library() {
  local loaded
  loaded=$(ldd "$1" | awk '$1 ~ /^libvr\.so/ { print $3 }')
  if [ -z "$loaded" ] || [ "$(realpath "$loaded")" != "$(realpath "$libdir/libvr.so.$VR_SOVERSION")" ]; then
    fail "$1 loads libvr from '$loaded', not from $libdir"
  fi
}

# Runs a consumer with a settings folder of its own; it must exit 0.
run_consumer() {
  local config
  config=$(mktemp -d)
  local status=0
  XDG_CONFIG_HOME="$config" "$1" || status=$?
  rm -rf "$config"
  [ "$status" -eq 0 ] || fail "$1 exited with $status"
}

case $step in
  install)
    rm -rf "$prefix"
    "$VR_CMAKE" --install "$VR_BUILD_DIR" --prefix "$prefix" >"$VR_WORK/install.log" ||
      fail "cmake --install failed: $(cat "$VR_WORK/install.log")"
    ;;
  find-package)
    folder=$(fresh_consumer find-package)
    "$VR_CMAKE" -S "$folder" -B "$folder/build" -G "$VR_GENERATOR" -DCMAKE_CXX_COMPILER="$VR_CXX" \
                -DCMAKE_PREFIX_PATH="$prefix" >"$folder/configure.log" ||
      fail "configuring with find_package(Vr) failed: $(cat "$folder/configure.log")"
    "$VR_CMAKE" --build "$folder/build" >"$folder/build.log" ||
      fail "building with find_package(Vr) failed: $(cat "$folder/build.log")"
    expect_prefix_library "$folder/build/consumer"
    run_consumer "$folder/build/consumer"
    ;;
  pkg-config)
    folder=$(fresh_consumer pkg-config)
    flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" "$VR_PKG_CONFIG" --cflags --libs vr)
    found_libdir=$(PKG_CONFIG_PATH="$libdir/pkgconfig" "$VR_PKG_CONFIG" --variable=libdir vr)
    # shellcheck disable=SC2086  # the flags are words for the compiler
    "$VR_CXX" "$folder/main.cpp" -o "$folder/consumer" $flags -Wl,-rpath,"$found_libdir"
    expect_prefix_library "$folder/consumer"
    run_consumer "$folder/consumer"
    ;;
  program)
    expect_prefix_library "$prefix/bin/quadrivu"
    output=$("$prefix/bin/quadrivu" -help) || fail "quadrivu -help from the prefix failed"
    grep -q -- "-sysinfo" <<<"$output" || fail "quadrivu -help printed no options: $output"
    ;;
  desktop-entry)
    entry="$prefix/share/applications/quadrivu.desktop"
    "$VR_DESKTOP_FILE_VALIDATE" "$entry" || fail "$entry does not validate"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$program" ] || fail "$entry starts '$program', which is not in $prefix/bin"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    picture="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
    [ -f "$picture" ] || fail "$entry names the icon '$icon', but $picture is not installed"
    /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as tree; tree.parse(sys.argv[1])' "$picture" ||
      fail "$picture is not well-formed"
    ;;
  *)
    fail "unknown step '$step'"
    ;;
esac
