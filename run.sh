#!/usr/bin/env bash
# Sets up what is missing, builds, generates the data set and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build/game
exec ../horomeki "$@"
