#!/usr/bin/env bash
# Makes the Debian package of the programs and checks it with lintian:
#   scripts/package.sh [--install]   ->  build/release/quillmere_<version>_<arch>.deb
# The package holds the Release build of the programs, without the tests (scripts/build.sh
# release --programs), installed under /usr by CPack. lintian's errors fail the script; its
# warnings are shown. --install then installs it with apt-get (through sudo when not root),
# which brings what it depends on. scripts/package-test.sh installs the package into a clean
# Debian.
set -euo pipefail
install=0
case "${1:-}" in
  --install) install=1 ;;
  "") ;;
  -h | --help)
    echo "usage: scripts/package.sh [--install]"
    exit 0
    ;;
  *)
    echo "usage: scripts/package.sh [--install]" >&2
    exit 2
    ;;
esac
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
scripts/build.sh release --programs
rm -f build/release/quillmere_*.deb
(cd build/release && cpack -G DEB >cpack.log) || {
  cat build/release/cpack.log >&2
  exit 1
}
debs=(build/release/quillmere_*.deb)
deb=${debs[0]}
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Suggests
echo "== lintian $deb"
# As root lintian says that it should not be; that is no finding of the package's.
lintian --fail-on error --display-level ">=warning" "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "package: $deb"
if [ "$install" = 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  # apt-get takes a local package by a path that names a folder: ./build/...
  "${sudo[@]}" apt-get install -y -qq "./$deb" </dev/null
  echo "installed: $(dpkg-query -W -f '${Package} ${Version}' quillmere)"
fi
