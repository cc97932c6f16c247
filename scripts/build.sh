#!/usr/bin/env bash
# Builds one configuration into build/<kind>:
#   scripts/build.sh release|sanitize [--programs]
# release is the Release build, sanitize a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer. --programs builds the programs and their man pages alone, without
# the tests (nor GoogleTest, CDO or strace to find): what the demo runs and the Debian package
# holds. Without it the tests are built too. Switching between the two in one folder compiles no
# program again: only the tests' targets come and go.
# QUILLMERE_WERROR=ON in the environment makes warnings errors (scripts/test.sh sets it);
# otherwise they are only shown, and a build made so before is switched back.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/build.sh release|sanitize [--programs]" >&2
  exit 2
}
kind=${1:-release}
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON) ;;
  *) usage ;;
esac
case "${2:-}" in
  "") flags+=(-DQUILLMERE_TESTS=ON) ;;
  --programs) flags+=(-DQUILLMERE_TESTS=OFF) ;;
  *) usage ;;
esac
[ $# -le 2 ] || usage
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" -DQUILLMERE_WERROR="${QUILLMERE_WERROR:-OFF}" >/dev/null
cmake --build "build/$kind" -j"$(nproc)"
