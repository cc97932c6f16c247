#!/usr/bin/env bash
# The recipe of docs/workflow.md, "A download of per-step records", run for real with ecCodes'
# tools and CDO: two variables over two years, split and selected, through GRIB2 and back,
# cropped to a basin box (and regridded to a basin grid), configured by quillmere-cfg and
# converted; and the sort into time order of records written step by step. Checks
# the frame count, the header against the crop, the row order, and one cell of one frame
# against grib_get_data at its latitude and longitude. (downloads_test.sh runs whole years of
# each product as downloaded.)
#   recipe_test.sh QUILLMERE WGRIB MAKE_SAMPLE_GRIB QUILLMERE_CFG R2C_LOOK QUILLMERE_ACCUMULATE   (the build's programs)
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname -- "$0")/checks.sh"

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
# The programs under their installed names, first on the PATH.
mkdir "$work/bin"
names=(quillmere wgrib make_sample_grib quillmere-cfg r2c-look quillmere-accumulate)
for k in 0 1 2 3 4 5; do ln -s "$(realpath "${@:k+1:1}")" "$work/bin/${names[k]}"; done
export PATH=$work/bin:$PATH
cd "$work" || exit 1

# A download: global 5-degree 6-hourly precipitation and temperature, the first day of 2016
# (enough for the split by year to make two files) and all of 2017, in one GRIB2 file.
make_sample_grib --var pcp --year 2016 --start-hour 0 --ni 72 --nj 37 --frames 4 -o p2016.grb >/dev/null
make_sample_grib --var pcp --year 2017 --ni 72 --nj 37 -o p2017.grb >/dev/null
make_sample_grib --var tmp --year 2017 --ni 72 --nj 37 --frames 8 -o t2017.grb >/dev/null
cat p2016.grb p2017.grb t2017.grb >download1.grb
grib_set -s edition=2 download1.grb download2.grb || fail "grib_set -s edition=2"
# A GRIB2 download codes its rain as an accumulation (statistical process 1); ecCodes' change of
# edition codes GRIB1's accumulations as averages (0), which CDO then writes back without their
# period, so the download is given what the products' files hold.
grib_set -w shortName=tp -s typeOfStatisticalProcessing=1 download2.grb download.grb || fail "grib_set accumulation"

# --- the recipe, as docs/workflow.md shows it ---
grib_copy -w shortName=tp download.grb tp.grb || fail "select the variable"
grib_set -s edition=1 tp.grb tp1.grb || fail "GRIB2 to GRIB1"
grib_copy tp1.grb 'glb_[year]_pcp.grb' || fail "split by year"
mkdir -p basin
cdo -s sellonlatbox,-110,-90,40,60 glb_2017_pcp.grb basin/glb_2017_pcp.grb || fail "crop to a box"
records=$(grib_count basin/glb_2017_pcp.grb)
first=$(grib_get -p dataDate,dataTime,stepType,stepRange basin/glb_2017_pcp.grb | head -n 1)
last=$(grib_get -p dataDate,dataTime,stepType,stepRange basin/glb_2017_pcp.grb | tail -n 1)
expect_eq "records of 2017" 1460 "$records"
expect_eq "first record" "20170101 0 accum 0-6" "$first"
expect_eq "last record" "20171231 1800 accum 0-6" "$last"
expect_eq "records of 2016" 4 "$(grib_count glb_2016_pcp.grb)"
cd basin || exit 1
quillmere-cfg -o quillmere.cfg glb_2017_pcp.grb || fail "quillmere-cfg"
status=0
quillmere glb_2017_pcp.grb >console.txt 2>errors.txt || status=$?
expect_eq "quillmere exit status" 0 "$status"
r2c-look glb_2017_pcp.r2c --frame 100 >/dev/null 2>&1 || fail "r2c-look"
[ -s glb_2017_pcp_frame100.png ] || fail "r2c-look: no picture"

# --- the checks ---
expect_eq "frames" 1460 "$(grep -c '^:frame' glb_2017_pcp.r2c)"
header() { sed -n "s/^:$1 *//p" glb_2017_pcp.r2c | tr -d '\r '; }
expect_eq "xOrigin" "-112.500000" "$(header xOrigin)"
expect_eq "yOrigin" "37.500000" "$(header yOrigin)"
expect_eq "xCount" 5 "$(header xCount)"
expect_eq "yCount" 5 "$(header yCount)"
expect_eq "xDelta" "5.000000" "$(header xDelta)"
expect_eq "yDelta" "5.000000" "$(header yDelta)"
expect_eq "domain code" "NW" "$(sed -n 11p quillmere.cfg | cut -c1-2)"

# The wettest cell of the first wet frame from frame 100 on, by grib_get_data, against the same
# cell of the frame file: the frame's rows go south to north from the origin, its columns west
# to east.
frame=100
while :; do
  read -r lat lon value < <(grib_get_data -w count=$frame glb_2017_pcp.grb | tail -n +2 | sort -g -k3 | tail -n 1)
  [ -n "${value-}" ] || { fail "grib_get_data gave no values"; break; }
  [ "$(awk -v v="$value" 'BEGIN { print (v > 0) }')" = 1 ] && break
  frame=$((frame + 1))
  [ "$frame" -le 1460 ] || { fail "no wet frame in the box"; break; }
done
lon=$(awk -v l="$lon" 'BEGIN { if (l >= 180) l -= 360; print l }')
row=$(awk -v y="$lat" 'BEGIN { printf "%d", (y - 37.5) / 5 + 1 }')
column=$(awk -v x="$lon" 'BEGIN { printf "%d", (x + 112.5) / 5 + 1 }')
scale=$(sed -n 10p quillmere.cfg | awk '{ print $1 }')
want=$(awk -v v="$value" -v s="$scale" 'BEGIN { printf "%.3f", v * s }')
got=$(awk -v f="$frame" -v r="$row" -v c="$column" '
  /^:frame/ { n++; k = 0; next }
  n == f && !/^:/ { k++; if (k == r) { gsub(/\r/, ""); print substr($0, (c - 1) * 8 + 1, 8) + 0; exit } }
' glb_2017_pcp.r2c)
expect_eq "frame $frame at $lat N $lon E" "$(awk -v w="$want" 'BEGIN { print w + 0 }')" "$got"

# Regridded to a basin grid description: CDO writes rows south to north, which the
# configuration then says.
cd "$work" || exit 1
cat >basin.grid <<'GRID'
gridtype = lonlat
xsize    = 8
ysize    = 6
xfirst   = -108.75
xinc     = 2.5
yfirst   = 41.25
yinc     = 2.5
GRID
mkdir regridded
cdo -s remapcon,basin.grid glb_2017_pcp.grb regridded/glb_2017_pcp.grb || fail "regrid to a basin grid"
cd regridded || exit 1
quillmere-cfg -o quillmere.cfg glb_2017_pcp.grb || fail "quillmere-cfg on the regridded file"
expect_eq "regridded xOrigin" "-110" "$(sed -n 1p quillmere.cfg | awk '{ print $1 }')"
expect_eq "regridded yOrigin" "40" "$(sed -n 2p quillmere.cfg | awk '{ print $1 }')"
expect_eq "regridded domain code" "SN" "$(sed -n 11p quillmere.cfg | cut -c1-2)"
status=0
quillmere glb_2017_pcp.grb >console.txt 2>errors.txt || status=$?
expect_eq "regridded: quillmere exit status" 0 "$status"
expect_eq "regridded: frames" 1460 "$(grep -c '^:frame' glb_2017_pcp.r2c)"

# Records written step by step: sorted into time order first, as the message says.
cd "$work" || exit 1
mkdir layouts
cd layouts || exit 1
sample() { make_sample_grib --var pcp "$@" >/dev/null || fail "make_sample_grib $*"; }
sample --ni 8 --nj 5 --layout forecast --step-hours 6 --frames 8 -o forecasts.grb
grib_copy -B 'P1:i asc' forecasts.grb by_step.grb || fail "records written step by step"
grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc' by_step.grb sorted.grb || fail "sort into time order"
quillmere-accumulate --step 6 sorted.grb steps.grb >/dev/null || fail "quillmere-accumulate on the sorted file"
expect_eq "records of the sorted forecasts" 8 "$(grib_count steps.grb)"

finish_checks recipe
