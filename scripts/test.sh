#!/usr/bin/env bash
# Installs what is missing, checks the layout of the C++ files, builds, and runs every test:
# a normal (Release) build and an AddressSanitizer + UndefinedBehaviorSanitizer build, then
# each fuzz target for a short bounded time (FUZZ_SECONDS, default 20; 0 skips them). Compiler
# warnings are errors in these builds (QUILLMERE_WERROR=OFF in the environment makes them
# warnings again).
#   scripts/test.sh --fast   the everyday loop: the Release build, and its tests but the long
#                            checks (CTest label exhaustive: the float sweeps, and every command
#                            a stop names run on whole years)
set -euo pipefail
cd "$(dirname "$0")/.."
export QUILLMERE_WERROR=${QUILLMERE_WERROR:-ON}
case "${1:-}" in
  "") ;;
  --fast)
    scripts/build.sh release
    exec ctest --test-dir build/release --output-on-failure -j"$(nproc)" --timeout 600 -LE exhaustive
    ;;
  *) echo "usage: scripts/test.sh [--fast]" >&2; exit 2 ;;
esac
scripts/install-deps.sh --tests
echo "== format"
scripts/check-format.sh
for kind in release sanitize; do
  echo "== $kind build"
  scripts/build.sh "$kind"
  echo "== $kind tests"
  ctest --test-dir "build/$kind" --output-on-failure -j"$(nproc)" --timeout 600
done
if [ "${FUZZ_SECONDS:-20}" -gt 0 ]; then
  echo "== fuzz targets"
  scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
