#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), and converts a bundled sample:
# a year of 6-hourly precipitation on a 5-degree global grid, made with ecCodes, in a fresh
# folder demo-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release --programs
top=$PWD
bin=$top/build/release
run=$top/demo-run
rm -rf "$run"
mkdir -p "$run"
cp samples/quillmere.cfg "$run/"
"$bin/tools/make_sample_grib/make_sample_grib" --var pcp --year 2017 --ni 72 --nj 37 --missing-every 40 \
  -o "$run/glb_2017_pcp.grb" >/dev/null
cd "$run"
echo "== quillmere glb_2017_pcp.grb in $run (console in console.txt)"
status=0
PATH="$bin/tools/wgrib:$PATH" "$bin/src/quillmere" glb_2017_pcp.grb >console.txt || status=$?
tail -n 6 console.txt
echo "== exit status $status; files written:"
ls -l
if [ -f glb_2017_pcp.r2c ]; then
  frames=$(grep -c '^:frame' glb_2017_pcp.r2c || true)
  echo "frames: $frames; grid: $(sed -n 's/^:xCount *//p' glb_2017_pcp.r2c | tr -d '\r') x $(sed -n 's/^:yCount *//p' glb_2017_pcp.r2c | tr -d '\r')"
fi
if [ -f 2017_sum_pcp.r2c ]; then
  tail -n +31 2017_sum_pcp.r2c | tr -d '\r' | tr -s ' ' '\n' | grep -v '^$' |
    awk 'NR==1{min=$1;max=$1} {if($1<min)min=$1; if($1>max)max=$1} END{print "yearly totals (mm): " min " to " max}'
fi
exit $status
