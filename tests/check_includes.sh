#!/usr/bin/env bash
# The layers' include rule: no file under src/vok, src/wbt or src/app includes a header of a
# third-party library (SDL, X11, GL or epoxy, the codecs, FluidSynth, FreeType, fontconfig, iconv,
# glm); only src/platform does. Usage: check_includes.sh <src-dir>. Prints each offending line
# and fails when there is one.
set -euo pipefail
src="${1:?usage: check_includes.sh <src-dir>}"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.]|X11/|GL/|GLES|epoxy/|vorbis/|ogg/|fluidsynth|png\.h|pngconf|jpeglib|jconfig|jerror|gif_lib|ft2build|freetype/|fontconfig/|iconv\.h|glm/)'
found=0
for dir in vok wbt app; do
  [ -d "$src/$dir" ] || continue
  if grep -rnEI --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "$pattern" "$src/$dir"; then
    found=1
  fi
done
if [ "$found" -ne 0 ]; then
  echo "third-party headers are included above the platform layer (only src/platform may)" >&2
  exit 1
fi
echo "no third-party header above the platform layer"
