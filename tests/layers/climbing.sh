#!/usr/bin/env bash
# A core file including a GUI header, a widget including a GL one, and a file outside the
# platform layer including an operating-system or window-system header must each fail the
# check; the platform layer itself may include them.
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/include/{core,gui,widgets,gl} "$tree"/src/{core,gui,widgets,gl,platform}
echo '#include "VrString.h"' >"$tree/include/gui/VrWindow.h"
touch "$tree/include/core/VrString.h" "$tree/include/gl/VrGLViewer.h"
echo '#include "VrWindow.h"' >"$tree/include/widgets/VrLabel.h"
mkdir -p "$tree"/src/platform/posix "$tree"/testapp
printf '#include <unistd.h>\n#include <sys/stat.h>\n' >"$tree/src/platform/posix/VrPosixFile.cpp"
printf '#include <cstdio>\n#include <vector>\n#include <zlib.h>\n' >"$tree/src/core/VrStream.cpp"
"$check" "$tree" >/dev/null || { echo "a clean tree was refused"; exit 1; }
for climb in 'src/core/VrString.cpp:VrWindow.h' 'src/widgets/VrLabel.cpp:VrGLViewer.h'; do
  file=${climb%%:*}
  echo "#include \"${climb#*:}\"" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then echo "not refused: $file including ${climb#*:}"; exit 1; fi
  rm "$tree/$file"
done
for system in 'src/core/VrFile.cpp:unistd.h' 'src/core/QThread.cpp:pthread.h' 'src/gui/VrApp.cpp:sys/stat.h' \
              'src/gl/VrGLViewer.cpp:GL/glx.h' 'include/gui/VrWindow.h:X11/Xlib.h' 'testapp/main.cpp:dlfcn.h'; do
  file=${system%%:*}
  mv "$tree/$file" "$tree/$file.kept" 2>/dev/null || true
  echo "#include <${system#*:}>" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then echo "not refused: $file including <${system#*:}>"; exit 1; fi
  rm "$tree/$file"
  mv "$tree/$file.kept" "$tree/$file" 2>/dev/null || true
done
