#!/usr/bin/env bash
# Builds the fuzz targets with clang in <build-dir> and runs each for a bounded time over its seed
# corpus. Usage: run.sh <build-dir> [seconds] [target]. The target (default "event") is the
# executable fuzz_<target>; its seeds are corpus_<target>/ where that exists, corpus/ otherwise, and
# its dictionary <target>.dict where that exists. Exits 77 (skipped) when clang or libFuzzer is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$1"
build="$(cd "$1" && pwd)"
seconds="${2:-30}"
target="${3:-event}"
seeds="$here/corpus_$target"
[ -d "$seeds" ] || seeds="$here/corpus"
dict=()
[ -f "$here/$target.dict" ] && dict=(-dict="$here/$target.dict")
if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: clang with libFuzzer is not installed (scripts/setup.sh --test installs it)"
  exit 77
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j8 --target "fuzz_$target" >/dev/null
work="$(mktemp -d /tmp/horomeki-fuzz-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/run"
cp "$seeds"/* "$work/corpus/"
cd "$work/run"
export HOROMEKI_NO_DIALOGS=1 HOROMEKI_FUZZ_DIR="$work/run"
status=0
# As many fuzzing processes as the machine has cores; inputs may grow to the longest length at once
# (-len_control=0) instead of creeping up from a few hundred bytes.
jobs="$(nproc)"
"$build/fuzz_$target" -fork="$jobs" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 \
  -len_control=0 "${dict[@]}" -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1 || status=$?
tail -60 "$work/log"
exit "$status"
