#!/usr/bin/env bash
# A core file including a GUI header, and a widget including a GL one, must each fail the check.
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/include/{core,gui,widgets,gl} "$tree"/src/{core,gui,widgets,gl,platform}
echo '#include "VrString.h"' >"$tree/include/gui/VrWindow.h"
touch "$tree/include/core/VrString.h" "$tree/include/gl/VrGLViewer.h"
echo '#include "VrWindow.h"' >"$tree/include/widgets/VrLabel.h"
"$check" "$tree" >/dev/null || { echo "a clean tree was refused"; exit 1; }
for climb in 'src/core/VrString.cpp:VrWindow.h' 'src/widgets/VrLabel.cpp:VrGLViewer.h'; do
  file=${climb%%:*}
  echo "#include \"${climb#*:}\"" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then echo "not refused: $file including ${climb#*:}"; exit 1; fi
  rm "$tree/$file"
done
