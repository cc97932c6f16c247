#!/usr/bin/env bash
# The conversion benchmark. Builds the Release programs and the benchmarks in build/bench,
# makes a realistic GRIB1 year once into bench/cache (1460 six-hourly global 1-degree
# temperature fields, 360 x 181, some points missing), then measures, each over several
# runs (the median is quoted):
#   (a) our wgrib dumping the year to temp.txt;
#   (b) quillmere converting that dump (a prepared dump, hard-linked by a stand-in ./wgrib,
#       so that the decoder's time is left out);
#   (c) the floor: cat reading the dump and dd writing as many bytes as quillmere wrote;
#   (d) the peers: ecCodes' grib_get_data, and ecCodes with one printf("%g") per value;
#   (e) the reference: ecCodes decoding every message into doubles with nothing written
#       (decode_only), against which wgrib and quillmere end to end (its own wgrib run on
#       the GRIB file, then the conversion) are quoted as multiples, in wall time and in CPU
#       time (user + sys); and the same three on a plain precipitation year (1460 fields of
#       the same grid, without a bitmap: half its values are 0);
# and the micro-benchmarks of the hot pieces. Prints values per second, MB/s, peak memory
# and the ratios the targets are stated in.
#
#   bench/run.sh [--runs N] [--peer-runs N] [--ggd-runs N] [--no-micro]
#     --runs N       runs of (a), (b), (c) and (e) (default 5)
#     --peer-runs N  runs of the printf peer (default 3)
#     --ggd-runs N   runs of grib_get_data, 80 to 95 s each here (default 1)
#     --no-micro     skip the micro-benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

runs=5
peer_runs=3
ggd_runs=1
micro=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --peer-runs) peer_runs=$2; shift 2 ;;
    --ggd-runs) ggd_runs=$2; shift 2 ;;
    --no-micro) micro=0; shift ;;
    *) echo "usage: bench/run.sh [--runs N] [--peer-runs N] [--ggd-runs N] [--no-micro]" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh --tests
echo "== building (build/bench)"
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BENCH=ON -DQUILLMERE_TESTS=OFF >/dev/null
cmake --build build/bench -j"$(nproc)" --target quillmere wgrib make_sample_grib printf_dump decode_only quillmere_benchmark wgrib_value_text_benchmark >/dev/null
bin=$top/build/bench
quillmere=$bin/src/quillmere
wgrib=$bin/tools/wgrib/wgrib

# --- The year, made once.
cache=$top/bench/cache
mkdir -p "$cache"
frames=1460 ni=360 nj=181
values=$((frames * ni * nj))
grib=$cache/glb_2017_tmp.grb
prepared=$cache/prepared_tmp.txt
if [ ! -s "$grib" ]; then
  echo "== making $grib"
  "$bin/tools/make_sample_grib/make_sample_grib" --var tmp --year 2017 --frames $frames --ni $ni --nj $nj \
    --missing-every 200 --seed 1 -o "$grib.part" >/dev/null
  mv "$grib.part" "$grib"
  rm -f "$prepared"
fi
if [ ! -s "$prepared" ]; then
  echo "== dumping it once for (b) and (c)"
  "$wgrib" "$grib" -d all -text -o "$prepared.part" >/dev/null
  mv "$prepared.part" "$prepared"
fi
rain=$cache/glb_2017_pcp.grb
if [ ! -s "$rain" ]; then
  echo "== making $rain"
  "$bin/tools/make_sample_grib/make_sample_grib" --var pcp --year 2017 --frames $frames --ni $ni --nj $nj \
    --seed 1 -o "$rain.part" >/dev/null
  mv "$rain.part" "$rain"
fi
grib_bytes=$(stat -c %s "$grib")
dump_bytes=$(stat -c %s "$prepared")

work=$cache/work
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# run_once NAME COMMAND...: runs COMMAND once (in $work, after $work/reset.NAME if present and
# a sync) under /usr/bin/time -v; adds its wall seconds to <NAME>_times, its CPU seconds (user +
# sys) to <NAME>_cpus, and keeps the largest peak RSS in <NAME>_kb.
run_once() {
  local name=$1
  shift
  [ -x "$work/reset.$name" ] && "$work/reset.$name"
  # The previous runs' files out of the page cache's dirty list first, so that their
  # writing back does not fall into this run's time.
  sync
  (cd "$work" && /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt") || {
    echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  local wall cpu rss times_var=${name}_times cpus_var=${name}_cpus kb_var=${name}_kb
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (k = 1; k <= n; k++) s = s * 60 + t[k]; print s}' "$work/time.txt")
  cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ {s += $2} END {print s}' "$work/time.txt")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  [ "${warming_up:-0}" = 1 ] && return 0
  printf -v "$times_var" '%s' "${!times_var:-}${!times_var:+ }$wall"
  printf -v "$cpus_var" '%s' "${!cpus_var:-}${!cpus_var:+ }$cpu"
  [ "$rss" -gt "${!kb_var:-0}" ] && printf -v "$kb_var" '%s' "$rss"
  return 0
}

# warm_up NAME COMMAND...: one run, not counted: the first run after a build or a cold cache
# was twice as slow here as the ones after it.
warm_up() {
  warming_up=1
  run_once "$@"
  warming_up=0
}

median_of() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# summarize NAME: sets <NAME>_s and <NAME>_cpu, the medians of <NAME>_times and <NAME>_cpus,
# and prints the runs.
summarize() {
  local name=$1 times_var=${1}_times cpus_var=${1}_cpus kb_var=${1}_kb median cpu
  median=$(median_of ${!times_var})
  cpu=$(median_of ${!cpus_var})
  printf -v "${name}_s" '%s' "$median"
  printf -v "${name}_cpu" '%s' "$cpu"
  printf '   %-20s runs: %s  median %s s (CPU %s s)  peak %s MB\n' "$name" "${!times_var}" "$median" "$cpu" "$(awk -v k="${!kb_var}" 'BEGIN {printf "%.1f", k / 1024}')"
}

# measure NAME RUNS COMMAND...: RUNS runs of COMMAND, summarized.
measure() {
  local name=$1 count=$2 i
  shift 2
  for ((i = 0; i < count; i++)); do run_once "$name" "$@"; done
  summarize "$name"
}

echo "== measuring: $frames frames of ${ni} x ${nj} = $values values; GRIB $((grib_bytes / 1000000)) MB, dump $((dump_bytes / 1000000)) MB"

# (a) our wgrib: GRIB year to temp.txt, and (e) the reference and quillmere end to end, the
# decoder it finds being our wgrib (./wgrib). The three are run in turn, round after round, so
# that the ratios compare runs made minutes apart at the most: this machine's speed drifts.
# A first round warms the caches and is not counted.
# rounds SUFFIX GRIB NAME: wgrib<SUFFIX>, decode_only<SUFFIX> and end_to_end<SUFFIX> on GRIB,
# converted as NAME in a folder of its own, round after round.
rounds() {
  local suffix=$1 file=$2 name=$3 round
  printf '#!/bin/sh\nrm -f "%s/temp.txt"\n' "$work" >"$work/reset.wgrib$suffix"
  mkdir -p "$work/e2e$suffix"
  printf -- '-0.5\n-90.5\n%s\n%s\n1\n1\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n' $ni $nj >"$work/e2e$suffix/quillmere.cfg"
  ln -s "$wgrib" "$work/e2e$suffix/wgrib"
  ln "$file" "$work/e2e$suffix/$name" 2>/dev/null || ln -s "$file" "$work/e2e$suffix/$name"
  printf '#!/bin/sh\ncd "%s/e2e%s" && rm -f temp.txt glb_2017_???.r2c 2017_sum_pcp.r2c glb_nodes.xyz fort.888 fort.777\n' \
    "$work" "$suffix" >"$work/reset.end_to_end$suffix"
  chmod +x "$work"/reset.*
  for ((round = -1; round < runs; round++)); do
    [ "$round" = -1 ] && warming_up=1
    run_once "wgrib$suffix" "$wgrib" "$file" -d all -text -o temp.txt
    run_once "decode_only$suffix" "$bin/bench/decode_only" "$file"
    run_once "end_to_end$suffix" sh -c "cd e2e$suffix && exec '$quillmere' $name"
    warming_up=0
  done
  summarize "wgrib$suffix"
  summarize "decode_only$suffix"
  summarize "end_to_end$suffix"
}
rounds "" "$grib" glb_2017_tmp.grb
# The same three on the plain precipitation year.
rounds _pcp "$rain" glb_2017_pcp.grb

# (b) quillmere on the prepared dump: a stand-in ./wgrib hard-links it as temp.txt.
mkdir -p "$work/q"
printf -- '-0.5\n-90.5\n%s\n%s\n1\n1\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n' $ni $nj >"$work/q/quillmere.cfg"
printf '#!/bin/sh\nln -f "%s" "$6"\n' "$prepared" >"$work/q/wgrib"
chmod +x "$work/q/wgrib"
: >"$work/q/glb_2017_tmp.grb"
printf '#!/bin/sh\ncd "%s/q" && rm -f temp.txt glb_2017_tmp.r2c glb_nodes.xyz fort.888 fort.777\n' "$work" >"$work/reset.quillmere"
chmod +x "$work/reset.quillmere"
warm_up quillmere sh -c "cd q && exec '$quillmere' glb_2017_tmp.grb"
measure quillmere "$runs" sh -c "cd q && exec '$quillmere' glb_2017_tmp.grb"
out_bytes=$(cd "$work/q" && cat glb_2017_tmp.r2c glb_nodes.xyz fort.888 fort.777 | wc -c)

# Peak memory does not grow with the frames: the same run on the first 10 frames.
head -n $((10 * (ni * nj + 1))) "$prepared" >"$cache/ten_frames.txt"
printf '#!/bin/sh\nln -f "%s" "$6"\n' "$cache/ten_frames.txt" >"$work/q/wgrib"
cp "$work/reset.quillmere" "$work/reset.quillmere_10_frames"
measure quillmere_10_frames 1 sh -c "cd q && exec '$quillmere' glb_2017_tmp.grb"
rm -f "$cache/ten_frames.txt"

# (c) the floor: read the dump, write as many bytes as quillmere wrote.
printf '#!/bin/sh\nrm -f "%s/floor.out"\n' "$work" >"$work/reset.floor"
chmod +x "$work/reset.floor"
warm_up floor sh -c "cat '$prepared' >/dev/null"
measure floor "$runs" sh -c "cat '$prepared' >/dev/null && dd if=/dev/zero of=floor.out bs=1M count=$out_bytes iflag=count_bytes status=none"

# (d) the peers on the same GRIB file.
printf '#!/bin/sh\nrm -f "%s/peer.txt"\n' "$work" >"$work/reset.printf_dump"
cp "$work/reset.printf_dump" "$work/reset.grib_get_data"
chmod +x "$work"/reset.*
measure printf_dump "$peer_runs" "$bin/bench/printf_dump" "$grib" peer.txt
# The dump of the end-to-end run must be the printf("%g") dump, byte for byte.
cmp "$work/e2e/temp.txt" "$work/peer.txt" || { echo "wgrib's dump differs from the printf(\"%g\") dump" >&2; exit 1; }
echo "   wgrib's dump is byte-identical to the printf(\"%g\") dump"
measure grib_get_data "$ggd_runs" sh -c "grib_get_data '$grib' >peer.txt"
rm -f "$work/peer.txt"

if [ "$micro" = 1 ]; then
  echo "== micro-benchmarks (build/bench/bench/quillmere_benchmark)"
  "$bin/bench/quillmere_benchmark" --benchmark_min_time=0.2 2>/dev/null | sed -n '/^Benchmark/,$p' | cut -c1-150
  for unit in "" QUILLMERE_NO_AVX512=1 QUILLMERE_PORTABLE=1; do
    echo "   wgrib value lines${unit:+ with $unit}:"
    env $unit "$bin/bench/wgrib_value_text_benchmark" --benchmark_min_time=0.2 --benchmark_filter=BM_Field 2>/dev/null |
      sed -n '/^BM_/p' | cut -c1-150
  done
fi

classic_s=60  # the classic decoder followed by a per-record formatted-I/O converter, measured here
grid_mb=$(awk -v c=$((ni * nj)) 'BEGIN {printf "%.2f", 2 * 4 * c / 1048576}')
echo "== results (medians)"
awk -v v=$values -v db="$dump_bytes" -v ob="$out_bytes" -v gb="$grib_bytes" \
  -v w="$wgrib_s" -v q="$quillmere_s" -v d="$decode_only_s" -v e="$end_to_end_s" -v ekb="$end_to_end_kb" -v f="$floor_s" -v p="$printf_dump_s" -v g="$grib_get_data_s" \
  -v wc="$wgrib_cpu" -v dc="$decode_only_cpu" -v ec="$end_to_end_cpu" \
  -v wp="$wgrib_pcp_s" -v dp="$decode_only_pcp_s" -v ep="$end_to_end_pcp_s" -v epkb="$end_to_end_pcp_kb" \
  -v wpc="$wgrib_pcp_cpu" -v dpc="$decode_only_pcp_cpu" -v epc="$end_to_end_pcp_cpu" \
  -v qkb="$quillmere_kb" -v q10kb="$quillmere_10_frames_kb" -v wkb="$wgrib_kb" -v c="$classic_s" -v grid="$grid_mb" '
  function mb(b, s) { return b / 1e6 / s }
  function verdict(ok) { return ok ? "met" : "NOT MET" }
  BEGIN {
    printf "   (a) wgrib dump:        %6.2f s  %6.1f M values/s  %6.0f MB/s written        peak %5.1f MB\n", w, v / w / 1e6, mb(db, w), wkb / 1024
    printf "   (b) quillmere:         %6.2f s  %6.1f M values/s  %6.0f MB/s read+written   peak %5.1f MB (10 frames: %.1f MB)\n", q, v / q / 1e6, mb(db + ob, q), qkb / 1024, q10kb / 1024
    printf "   (c) floor (cat + dd):  %6.2f s                     %6.0f MB/s read+written\n", f, mb(db + ob, f)
    printf "   (d) printf(%%g) dump:   %6.2f s  %6.1f M values/s\n", p, v / p / 1e6
    printf "   (d) grib_get_data:     %6.2f s  %6.1f M values/s\n", g, v / g / 1e6
    printf "   (e) decode only:       %6.2f s  %6.1f M values/s\n", d, v / d / 1e6
    printf "   (e) end to end:        %6.2f s  %6.1f M values/s                        peak %5.1f MB\n", e, v / e / 1e6, ekb / 1024
    print "   against decoding alone      temperature (bitmap)      plain precipitation"
    print "                               wall       CPU            wall       CPU"
    printf "   (e) decode only:          %5.2f s   %5.2f s         %5.2f s   %5.2f s\n", d, dc, dp, dpc
    printf "   (a) wgrib:                %5.2fx    %5.2fx          %5.2fx    %5.2fx\n", w / d, wc / dc, wp / dp, wpc / dpc
    printf "   (e) end to end:           %5.2fx    %5.2fx          %5.2fx    %5.2fx   (peak %.1f MB)\n", e / d, ec / dc, ep / dp, epc / dpc, epkb / 1024
    print "== targets"
    printf "   quillmere >= 40 M values/s:            %6.1f M/s   %s\n", v / q / 1e6, verdict(v / q / 1e6 >= 40)
    printf "   quillmere / floor <= 2.5:              %6.2f       %s\n", q / f, verdict(q / f <= 2.5)
    printf "   printf dump / wgrib >= 4:              %6.2f       %s\n", p / w, verdict(p / w >= 4)
    printf "   grib_get_data / wgrib >= 15:           %6.2f       %s\n", g / w, verdict(g / w >= 15)
    printf "   classic %d s / end to end >= 8:        %6.2f       %s\n", c, c / e, verdict(c / e >= 8)
    printf "   wgrib / decode only <= 2:              %6.2f       %s\n", w / d, verdict(w / d <= 2)
    printf "   end to end / decode only <= 3.5:       %6.2f       %s\n", e / d, verdict(e / d <= 3.5)
    printf "   plain rain: wgrib / decode <= 2:       %6.2f       %s\n", wp / dp, verdict(wp / dp <= 2)
    printf "   plain rain: end to end / decode <= 3:  %6.2f       %s\n", ep / dp, verdict(ep / dp <= 3)
    printf "   plain rain: the same in CPU <= 6:      %6.2f       %s\n", epc / dpc, verdict(epc / dpc <= 6)
    printf "   quillmere peak <= 2 grids + 32 MB:     %6.1f MB of %.1f MB   %s\n", qkb / 1024, grid + 32, verdict(qkb / 1024 <= grid + 32)
  }'
