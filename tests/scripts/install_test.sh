#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from another
# folder, with nothing of the build on the PATH: quillmere finds the wgrib installed with it.
#   install_test.sh BUILD_DIR
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname -- "$0")/checks.sh"

build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf -- "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }

for f in bin/quillmere bin/quillmere-cfg bin/quillmere-accumulate bin/r2c-look bin/r2c-export bin/make_sample_grib bin/convert-many libexec/quillmere/wgrib; do
  [ -x "$prefix/$f" ] || fail "$f: not installed as a program"
done
[ ! -e "$prefix/bin/wgrib" ] || fail "bin/wgrib: would shadow another wgrib on the PATH"
[ -f "$prefix/share/quillmere/quillmere.cfg" ] || fail "share/quillmere/quillmere.cfg: not installed"
[ -x "$prefix/share/quillmere/convert-years.sbatch" ] || fail "share/quillmere/convert-years.sbatch: not installed"
# Each man page the build made (from docs/; man_pages_test checks that none is missing), in the
# folder of its section.
shopt -s nullglob
pages=("$build"/man/*.gz)
[ ${#pages[@]} -gt 0 ] || fail "$build/man: no man page made"
for file in "${pages[@]}"; do
  page=$(basename -- "$file")
  section=${page%.gz}
  section=${section##*.}
  section=${section%%[a-z]*}
  gzip -dc "$prefix/share/man/man$section/$page" 2>/dev/null | grep -q '^\.TH' ||
    fail "share/man/man$section/$page: no man page"
done
[ -s "$prefix/share/doc/quillmere/copyright" ] || fail "share/doc/quillmere/copyright: not installed"
gzip -dc "$prefix/share/doc/quillmere/changelog.gz" 2>/dev/null | grep -q '^quillmere (' ||
  fail "share/doc/quillmere/changelog.gz: no changelog"

cd "$work" || exit 1
export PATH=$prefix/bin:/usr/bin:/bin
make_sample_grib --var pcp --year 2017 --ni 72 --nj 37 --frames 8 -o glb_2017_pcp.grb >/dev/null ||
  fail "make_sample_grib"
quillmere-cfg -o quillmere.cfg glb_2017_pcp.grb || fail "quillmere-cfg"
status=0
quillmere glb_2017_pcp.grb >console.txt 2>errors.txt </dev/null || status=$?
[ "$status" = 0 ] || fail "quillmere: exit $status: $(cat errors.txt)"
[ "$(grep -c '^:frame' glb_2017_pcp.r2c 2>/dev/null)" = 8 ] || fail "quillmere: not 8 frames"
grep -q '^Normal ending' console.txt || fail "quillmere: no normal ending"
[ -f 2017_sum_pcp.r2c ] || fail "quillmere: no yearly total"

r2c-look 2017_sum_pcp.r2c >/dev/null 2>errors.txt || fail "r2c-look: $(cat errors.txt)"
[ -s 2017_sum_pcp.png ] || fail "r2c-look: no picture"
r2c-export 2017_sum_pcp.r2c >/dev/null 2>errors.txt || fail "r2c-export: $(cat errors.txt)"
[ -s 2017_sum_pcp.nc ] || fail "r2c-export: no NetCDF file"

mkdir in
mv glb_2017_pcp.grb in/
status=0
convert-many -c quillmere.cfg -o runs in/glb_2017_pcp.grb >/dev/null 2>errors.txt || status=$?
[ "$status" = 0 ] || fail "convert-many: exit $status: $(cat errors.txt)"
[ "$(grep -c '^:frame' runs/glb_2017_pcp/glb_2017_pcp.r2c 2>/dev/null)" = 8 ] || fail "convert-many: not 8 frames"
[ ! -e runs/glb_2017_pcp/temp.txt ] || fail "convert-many: the dump was kept"

for program in quillmere quillmere-cfg quillmere-accumulate r2c-look r2c-export make_sample_grib convert-many; do
  "$program" --version >/dev/null 2>&1 || fail "$program --version"
  "$program" --help >/dev/null 2>&1 || fail "$program --help"
done

finish_checks install
