#!/usr/bin/env bash
# Builds one configuration: scripts/build.sh release|sanitize  (into build/<name>).
# QUILLMERE_WERROR=ON in the environment makes warnings errors (scripts/test.sh sets it);
# otherwise they are only shown, and a build made so before is switched back.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_SANITIZE=ON) ;;
  *) echo "usage: scripts/build.sh release|sanitize" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" -DQUILLMERE_WERROR="${QUILLMERE_WERROR:-OFF}" >/dev/null
cmake --build "build/$kind" -j"$(nproc)"
