#!/usr/bin/env bash
# The include check on made-up trees: a third-party include in each upper layer fails it, the same
# include under src/platform (and a project header of the same look) passes.
# Usage: check_includes_test.sh <check_includes.sh>
set -euo pipefail
check="${1:?usage: check_includes_test.sh <check_includes.sh>}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0

headers=("SDL2/SDL.h" "SDL.h" "X11/Xlib.h" "epoxy/gl.h" "GL/gl.h" "png.h" "jpeglib.h" "gif_lib.h" "vorbis/vorbisfile.h"
         "fluidsynth.h" "ft2build.h" "freetype/freetype.h" "fontconfig/fontconfig.h" "iconv.h"
         "glm/mat4x4.hpp" "glm/ext/matrix_clip_space.hpp")
for header in "${headers[@]}"; do
  for dir in vok wbt app; do
    tree="$work/bad"
    rm -rf "$tree"
    mkdir -p "$tree/$dir" "$tree/platform"
    printf '#include "platform/Device.h"\n#include <%s>\n' "$header" > "$tree/$dir/File.cpp"
    if bash "$check" "$tree" > /dev/null 2>&1; then
      echo "FAIL: <$header> in src/$dir passes the check"
      fail=1
    fi
  done
  tree="$work/good"
  rm -rf "$tree"
  mkdir -p "$tree/vok/graphics" "$tree/platform"
  printf '#include <%s>\n' "$header" > "$tree/platform/File.cpp"
  printf '#include "platform/Device3D.h"\n#include "vok/graphics/TextureCanvas.h"\n' > "$tree/vok/graphics/File.cpp"
  if ! bash "$check" "$tree" > /dev/null 2>&1; then
    echo "FAIL: <$header> under src/platform fails the check"
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "the include check catches every library's headers above the platform layer"
exit "$fail"
