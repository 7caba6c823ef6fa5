#!/usr/bin/env bash
# Sets up what is missing, builds, generates the data set and runs the whole test suite, then the
# suite again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer (leak detection
# on). The fuzz targets are sanitized builds of their own already and run in the first pass.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROMEKI_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
cd build-sanitize
ctest --output-on-failure -j"$(nproc)" -E '^fuzz\.' "$@"
