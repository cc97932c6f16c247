#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build/fuzz and runs each for a
# bounded time: scripts/fuzz.sh [SECONDS per target, default 20] [TARGET...]. New inputs found go to a
# scratch corpus; the seeds in fuzz/corpus stay as they are. A crash stops with its input
# saved in build/fuzz/ and a non-zero exit.
# QUILLMERE_WERROR=ON in the environment makes warnings errors, as scripts/test.sh sets it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMERE_FUZZ=ON -DQUILLMERE_TESTS=OFF -DQUILLMERE_WERROR="${QUILLMERE_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzz_free_form_reader fuzz_year_field fuzz_dump_pipeline fuzz_inventory fuzz_grib_files
# fuzz_grib_files is built but run only when asked (scripts/fuzz.sh SECONDS grib_files): it found
# damaged headers from which ecCodes' own reader allocates terabytes, now refused before ecCodes
# reads them, and each input costs three forked readers; a finding in ecCodes' reading of damaged
# input should be looked at by whoever changes a reader, not fail an unattended run.
targets=("${@:2}")
[ ${#targets[@]} -gt 0 ] || targets=(free_form_reader year_field dump_pipeline inventory)
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  # The fuzzer's own status decides; the log is only shortened for the console.
  status=0
  (cd build/fuzz && "./fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "corpus/$target" "../../fuzz/corpus/$target") >"build/fuzz/$target.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|Done|==[0-9]+==|SUMMARY)|runtime error' "build/fuzz/$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (status $status): its input is in build/fuzz/, its log in build/fuzz/$target.log" >&2
    exit 1
  fi
done
