#!/usr/bin/env bash
# Sets up what is missing, builds, generates the data set and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
