#!/usr/bin/env bash
# The commands of docs/workflow.md from a download, on whole years of each product as the CDS
# and NCEP deliver them (files by validity time, next year's file for this year's last hour, GRIB2,
# NetCDF, crops), made by make_sample_grib in each product's layout and coding, then configured
# and converted: 1460 frames each, no step left out, no warning. The amounts themselves are
# checked against the known rain by the C++ tests of quillmere-accumulate.
#   downloads_test.sh QUILLMERE WGRIB MAKE_SAMPLE_GRIB QUILLMERE_CFG QUILLMERE_ACCUMULATE   (the build's programs)
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname -- "$0")/checks.sh"

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/bin"
names=(quillmere wgrib make_sample_grib quillmere-cfg quillmere-accumulate)
for k in 0 1 2 3 4; do ln -s "$(realpath "${@:k+1:1}")" "$work/bin/${names[k]}"; done
export PATH=$work/bin:$PATH
cd "$work" || exit 1

# Whole years of the products as the CDS and NCEP deliver them (files by validity time, next
# year's file for this year's last hour, GRIB2, NetCDF, crops), made by make_sample_grib in each
# product's layout and coding, through the commands of docs/workflow.md ("From a download of
# accumulated or averaged precipitation"), then configured and converted: 1460 frames each, and
# no warning.
sample() { make_sample_grib --var pcp "$@" >/dev/null || fail "make_sample_grib $*"; }
convert() {  # folder holding glb_2017_pcp.grb
  local status=0
  (cd "$1" && quillmere-cfg -o quillmere.cfg glb_2017_pcp.grb && quillmere glb_2017_pcp.grb >console.txt 2>errors.txt) ||
    status=$?
  expect_eq "$1: quillmere-cfg and quillmere exit status" 0 "$status"
  expect_eq "$1: frames" 1460 "$(grep -c '^:frame' "$1/glb_2017_pcp.r2c" 2>/dev/null)"
  expect_eq "$1: warnings" "" "$(grep warning "$1/errors.txt" 2>/dev/null)"
}
accumulate() {  # folder, then quillmere-accumulate's arguments but OUT
  local folder=$1
  shift
  mkdir -p "$folder"
  quillmere-accumulate "$@" "$folder/glb_2017_pcp.grb" >"$folder/summary.txt" || fail "quillmere-accumulate $*"
  expect_eq "$folder: incomplete steps" "" "$(grep -o 'incomplete.*' "$folder/summary.txt")"
}

# ERA5 hourly: 2017's file holds the records valid from 2017-01-01 00:00 (the last hour of 2016)
# to 2017-12-31 23:00; the year's last hour is the first record of 2018's.
sample --ni 8 --nj 5 --layout last-hour --step-hours 1 --coding ecmwf -o era5_2017.grb
sample --ni 8 --nj 5 --layout last-hour --step-hours 1 --coding ecmwf --year 2018 --frames 24 -o era5_2018.grb
accumulate era5 --step 6 --year 2017 era5_2017.grb era5_2018.grb
convert era5
# Without 2018's file, the last step is left out and named.
quillmere-accumulate --step 6 --year 2017 era5_2017.grb short.grb >short.txt || fail "quillmere-accumulate on one year"
expect_match "the step left out" "2017-12-31 18:00 to 2018-01-01 00:00 lacks 2017-12-31 23:00 to 2018-01-01 00:00" \
  "$(cat short.txt)"

# ERA5-Land: 0-1 .. 0-24 from 00 UTC; 2017's file starts with the 0-24 of 2016-12-31 (valid at
# 2017-01-01 00:00), and the 0-24 of 2017-12-31 is in 2018's.
sample --ni 8 --nj 5 --layout day --step-hours 1 --year 2016 --frames 24 -o day_2016.grb
grib_copy -w P2=24 day_2016.grb day_0_24.grb && grib_set -s dataDate=20161231 day_0_24.grb land_before.grb ||
  fail "the 0-24 of 2016-12-31"
sample --ni 8 --nj 5 --layout day --step-hours 1 -o land_all.grb
grib_copy -w count!=8760 land_all.grb land_rest.grb && grib_copy -w count=8760 land_all.grb era5land_2018.grb ||
  fail "ERA5-Land by validity"
cat land_before.grb land_rest.grb >era5land_2017.grb
accumulate era5land --step 6 --year 2017 era5land_2017.grb era5land_2018.grb
convert era5land

# GFS APCP in GRIB2 (0-3 and 0-6 buckets, an accumulation by statistical process 1): read as it is.
sample --ni 8 --nj 5 --layout buckets --step-hours 3 -o gfs1.grb
grib_set -s edition=2 gfs1.grb gfs2.grb && grib_set -s typeOfStatisticalProcessing=1 gfs2.grb gfs_2017.grb2 ||
  fail "GFS in GRIB2"
accumulate gfs --step 6 --year 2017 gfs_2017.grb2
convert gfs

# The CDS's NetCDF tp (on valid_time, seconds since 1970, no GRIB codes): CDO makes each record
# an accumulation over no time at its validity time; --hours-ending 1 says what it holds.
for year in 2017 2018; do
  frames=()
  [ "$year" = 2018 ] && frames=(--frames 24)
  sample --ni 8 --nj 5 --layout last-hour --step-hours 1 --coding ecmwf --year "$year" "${frames[@]}" -o "e$year.grb"
  cdo -s -f nc4 setreftime,1970-01-01,00:00:00,seconds "e$year.grb" "tp_$year.nc" || fail "NetCDF of $year"
  cdo -s -f grb copy "tp_$year.nc" "tp_$year.grb" || fail "cdo -f grb copy tp_$year.nc"
done
accumulate netcdf --hours-ending 1 --step 6 --year 2017 tp_2017.grb tp_2018.grb
convert netcdf

# ERA-Interim (0-3 .. 0-12 from 00 and 12 UTC): accumulate, then crop (CDO re-packs what it crops).
sample --ni 72 --nj 37 --layout forecast --step-hours 3 -o erainterim_2017.grb
accumulate erainterim_steps --step 6 --year 2017 erainterim_2017.grb
mkdir -p erainterim
cdo -s sellonlatbox,-110,-90,40,60 erainterim_steps/glb_2017_pcp.grb erainterim/glb_2017_pcp.grb || fail "crop"
convert erainterim
# Cropped first, it makes the same steps: the first packing's rounding is allowed for.
cdo -s sellonlatbox,-110,-90,40,60 erainterim_2017.grb erainterim_crop.grb || fail "crop first"
accumulate erainterim_crop_first --step 6 --year 2017 erainterim_crop.grb

# NCEP reanalysis PRATE (mean rates, avg 0-6) through a crop: CDO drops the averaging period,
# which grib_set restores.
sample --ni 72 --nj 37 --layout rate -o prate_2017.grb
mkdir -p prate
cdo -s sellonlatbox,-110,-90,40,60 prate_2017.grb prate_crop.grb || fail "crop PRATE"
grib_set -s indicatorOfUnitOfTimeRange=1,P1=0,P2=6 prate_crop.grb prate/glb_2017_pcp.grb || fail "restore the period"
convert prate

finish_checks downloads
