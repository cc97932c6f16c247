#!/usr/bin/env bash
# Tests of scripts/convert-many.sh: real conversions of small GRIB files (one broken) in
# parallel, each giving the same files as a run of quillmere on its own; the limit on runs
# at a time, failures that never hide the other files, the whole frames and the .partial
# files a failed run left, the warnings of each file and the converted files with warnings,
# and the usage errors.
#   convert_many_test.sh SCRIPT QUILLMERE WGRIB MAKE_SAMPLE_GRIB
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname -- "$0")/checks.sh"

script=$1
quillmere=$2
wgrib=$3
make_sample=$4
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

# The creation date of the frame file comes from the clock.
without_clock() { sed 's/^:CreationDate .*/:CreationDate/' -- "$1"; }

# --- real conversions -------------------------------------------------------------------
# The sample generator spreads its grid over the globe, and GRIB1 increments stop at
# 65.535 degrees: 6 x 4 is about the smallest grid it makes.
test_real_conversions() {
  local t=$work/real
  mkdir -p "$t/in dir" "$t/alone"
  cd "$t" || return
  "$make_sample" --var pcp --year 2017 --ni 6 --nj 4 --frames 5 -o "in dir/glb_2017_pcp.grb" >/dev/null
  "$make_sample" --var tmp --year 2018 --ni 6 --nj 4 --frames 5 -o glb_2018_tmp.grb >/dev/null
  head -c 300 "in dir/glb_2017_pcp.grb" >glb_2019_pcp.grb
  printf -- '-30.0\n-120.0\n6\n4\n60.0\n60.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n' >my.cfg

  local out status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" -j 2 -c my.cfg -o "out dir" \
    "in dir/glb_2017_pcp.grb" glb_2019_pcp.grb glb_2018_tmp.grb 2>"$t/stderr") || status=$?
  expect_eq "exit status with one broken file" 1 "$status"
  expect_eq "summary lines" 5 "$(wc -l <<<"$out")"
  local seconds='[0-9]+\.[0-9] s'
  # Five records of a year: quillmere warns that the frames stop after frame 5.
  expect_match "pcp summary" "^glb_2017_pcp\.grb +frames +5  exit +0  warnings +1 +$seconds  $t/out dir/glb_2017_pcp$" "$out"
  expect_match "tmp summary" "^glb_2018_tmp\.grb +frames +5  exit +0  warnings +1 +$seconds  $t/out dir/glb_2018_tmp$" "$out"
  # The file cut short: quillmere warns that ecCodes cannot read it to check the configuration,
  # then the decoder fails on it.
  expect_match "broken summary" "^glb_2019_pcp\.grb +frames +0  exit +1  warnings +1 +$seconds  $t/out dir/glb_2019_pcp$" "$out"
  # The decoder failed before the first frame: the run had begun its frame file alone.
  expect_eq "broken: its partial output, on the next line" "  partial: glb_2019_pcp.r2c.partial" \
    "$(grep -A 1 '^glb_2019_pcp\.grb ' <<<"$out" | tail -n +2)"
  expect_eq "converted files: no partial line" 1 "$(grep -c '^  partial:' <<<"$out")"
  expect_eq "total line" "convert-many: 3 files, 2 converted (2 with warnings), 1 failed" "$(tail -n 1 <<<"$out")"
  grep -Eq "^quillmere: [^ ]*wgrib: the decoder failed.* kept in glb_2019_pcp\.r2c\.partial, " \
    "out dir/glb_2019_pcp/errors.txt" || fail "broken file: quillmere's message not kept"
  expect_eq "partial files left" "out dir/glb_2019_pcp/glb_2019_pcp.r2c.partial" "$(find "out dir" -name '*.partial')"

  # Each folder holds what quillmere writes when run on its own in a folder of its own.
  local grib name
  for grib in "in dir/glb_2017_pcp.grb" glb_2018_tmp.grb; do
    name=$(basename "$grib")
    mkdir "alone/${name%.grb}"
    cp my.cfg "alone/${name%.grb}/quillmere.cfg"
    cp "$grib" "alone/${name%.grb}/"
    (cd "alone/${name%.grb}" && PATH="$(dirname "$wgrib"):$PATH" "$quillmere" "$name" >console.txt 2>errors.txt </dev/null)
    local dir="out dir/${name%.grb}" ref="alone/${name%.grb}"
    cmp -s my.cfg "$dir/quillmere.cfg" || fail "$dir: not a copy of the configuration"
    [ "$(readlink "$dir/$name")" = "$t/$grib" ] || fail "$dir/$name: not a link to $t/$grib"
    local f
    for f in "$ref"/*; do
      f=$(basename "$f")
      case "$f" in
        "$name") ;;
        temp.txt) [ ! -e "$dir/$f" ] || fail "$dir/$f: the dump of a converted file is kept" ;;
        glb_20*.r2c) cmp -s <(without_clock "$ref/$f") <(without_clock "$dir/$f") || fail "$dir/$f differs from a run alone" ;;
        console.txt) cmp -s <(grep -v 'Info:' "$ref/$f") <(grep -v 'Info:' "$dir/$f") || fail "$dir/$f differs from a run alone" ;;
        *) cmp -s "$ref/$f" "$dir/$f" || fail "$dir/$f differs from a run alone" ;;
      esac
    done
  done
  [ -f "out dir/glb_2017_pcp/2017_sum_pcp.r2c" ] || fail "no yearly total in the pcp folder"
  [ -f "out dir/glb_2019_pcp/temp.txt" ] || fail "the dump of a failed file is not kept"
  ! grep -l "another quillmere run is using this folder" "out dir"/*/errors.txt || fail "a run met the folder lock of another"

  # Files converted in parallel, each in a folder of its own, never meet the lock a run holds
  # on its working folder.
  "$make_sample" --var pcp --year 2015 --ni 6 --nj 4 --frames 5 -o glb_2015_pcp.grb >/dev/null
  "$make_sample" --var pcp --year 2016 --ni 6 --nj 4 --frames 5 -o glb_2016_pcp.grb >/dev/null
  status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" -j 2 -c my.cfg -o parallel \
    glb_2015_pcp.grb glb_2016_pcp.grb "in dir/glb_2017_pcp.grb" glb_2018_tmp.grb 2>/dev/null) || status=$?
  expect_eq "in parallel: exit status" 0 "$status"
  expect_eq "in parallel: total line" "convert-many: 4 files, 4 converted (4 with warnings), 0 failed" \
    "$(tail -n 1 <<<"$out")"
  ! grep -l "another quillmere run is using this folder" parallel/*/errors.txt || fail "in parallel: a run met the folder lock of another"

  # --keep-dump keeps the dumps, the very dump of a run alone.
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" --keep-dump -c my.cfg -o kept glb_2018_tmp.grb 2>/dev/null) ||
    fail "--keep-dump: exit status"
  cmp -s alone/glb_2018_tmp/temp.txt kept/glb_2018_tmp/temp.txt || fail "--keep-dump: the dump is not kept whole"

  # A second call must not run in (and mix with) folders that hold earlier outputs.
  local before
  before=$(cat "out dir/glb_2018_tmp/glb_2018_tmp.r2c")
  status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" -c my.cfg -o "out dir" glb_2018_tmp.grb 2>"$t/stderr2") || status=$?
  expect_eq "exit status when the folder exists" 1 "$status"
  expect_match "folder exists summary" "^glb_2018_tmp\.grb +frames +0  exit +-  .* -$" "$out"
  expect_match "folder exists message" "the folder $t/out dir/glb_2018_tmp exists already \\(--replace converts into it again\\)" "$(cat "$t/stderr2")"
  expect_eq "earlier output kept" "$before" "$(cat "out dir/glb_2018_tmp/glb_2018_tmp.r2c")"
}

# --- the warnings of whole years: which converted years to look at ------------------------------
test_warnings_counted() {
  local t=$work/warnings
  mkdir -p "$t"
  cd "$t" || return
  # A whole year with no cell missing converts without a word; a leap year's last day is not
  # converted (one warning); five records of a year with missing cells, two warnings.
  "$make_sample" --var pcp --year 2015 --ni 6 --nj 4 --missing-every 0 -o glb_2015_pcp.grb >/dev/null
  "$make_sample" --var pcp --year 2016 --ni 6 --nj 4 --missing-every 0 -o glb_2016_pcp.grb >/dev/null
  "$make_sample" --var pcp --year 2017 --ni 6 --nj 4 --missing-every 4 --frames 5 -o glb_2017_pcp.grb >/dev/null
  head -c 300 glb_2015_pcp.grb >glb_2019_pcp.grb
  printf -- '-30.0\n-120.0\n6\n4\n60.0\n60.0\nLATLONG\nWGS84\n6\n1.0\nNW\n--\n' >my.cfg
  local out status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" -j 1 -c my.cfg -o runs \
    glb_2015_pcp.grb glb_2016_pcp.grb glb_2017_pcp.grb glb_2019_pcp.grb 2>/dev/null) || status=$?
  expect_eq "warnings: exit status" 1 "$status"
  expect_eq "warnings: the lines, the seconds left out" \
    "glb_2015_pcp.grb                 frames   1460  exit   0  warnings   0  S  $t/runs/glb_2015_pcp
glb_2016_pcp.grb                 frames   1460  exit   0  warnings   1  S  $t/runs/glb_2016_pcp
glb_2017_pcp.grb                 frames      5  exit   0  warnings   2  S  $t/runs/glb_2017_pcp
glb_2019_pcp.grb                 frames      0  exit   1  warnings   1  S  $t/runs/glb_2019_pcp
  partial: glb_2019_pcp.r2c.partial
convert-many: 4 files, 3 converted (2 with warnings), 1 failed" "$(sed -E 's/  +[0-9]+\.[0-9] s  /  S  /' <<<"$out")"
  # What was counted: quillmere's warnings, as errors.txt keeps them.
  expect_match "warnings: the leap year's" "^quillmere: warning: 4 records are not converted " \
    "$(cat runs/glb_2016_pcp/errors.txt)"
  expect_eq "warnings: the short year's" "2" "$(grep -c '^quillmere: warning: ' runs/glb_2017_pcp/errors.txt)"
  expect_match "warnings: the cut file's" "^quillmere: warning: glb_2019_pcp\.grb, record 3: truncated: .* so quillmere\.cfg is not checked against its data" \
    "$(cat runs/glb_2019_pcp/errors.txt)"
}

# --- a stand-in quillmere: how many run at once, what it is given ---------------------------
make_stub() {  # folder
  cat >"$1/stub-quillmere" <<'EOF'
#!/usr/bin/env bash
# Counts the runs going on at this moment, holds on a little, and fails (or warns) as its file
# asks.
# Writes as quillmere does: NAME.partial, renamed to NAME when the run ends well; a run that
# stops leaves two whole frames and the start of a third.
log=$STUB_LOG
mkdir -p "$log/running"
touch "$log/running/$$"
ls "$log/running" | wc -l >>"$log/concurrent"
cat >stdin.txt
printf ':frame    1\n0\n:EndFrame\n:frame    2\n0\n:EndFrame\n' >glb_2000_pcp.r2c.partial
: >fort.888.partial
sleep 0.3
rm -f "$log/running/$$"
case "$1" in
  *255*|*kill*|*fail*) printf ':frame    3\n0' >>glb_2000_pcp.r2c.partial ;;
esac
# Warnings as quillmere gives them, under the program's own name, among other lines.
case "$1" in
  *warn*)
    echo "${0##*/}: warning: the first" >&2
    echo "not a warning: ${0##*/}: warning: inside a line" >&2
    echo "${0##*/}: warning: the second" >&2 ;;
  *fail*) echo "${0##*/}: warning: before the failure" >&2 ;;
esac
case "$1" in
  *255*) exit 255 ;;
  *kill*) kill -9 $$ ;;
  *fail*) exit 3 ;;
  # The frame file put in place, a side file not.
  *late*) mv glb_2000_pcp.r2c.partial glb_2000_pcp.r2c; exit 4 ;;
esac
mv glb_2000_pcp.r2c.partial glb_2000_pcp.r2c
mv fort.888.partial fort.888
exit 0
EOF
  chmod +x "$1/stub-quillmere"
}

test_runs_at_a_time_and_failures() {
  local t=$work/stub
  mkdir -p "$t"
  cd "$t" || return
  make_stub "$t"
  printf 'cfg\n' >quillmere.cfg
  local n
  for n in a b c d e f; do : >"$n.grb"; done
  : >"x255.grb"
  : >"xkill.grb"
  : >"xfail.grb"
  : >"xlate.grb"
  : >"xwarn.grb"

  local jobs out status
  for jobs in 1 2; do
    rm -rf "runs$jobs" "log$jobs"
    status=0
    out=$(echo "SECRET" | STUB_LOG=$t/log$jobs QUILLMERE=$t/stub-quillmere WGRIB=$wgrib \
      "$script" -j "$jobs" -o "runs$jobs" x255.grb a.grb xkill.grb b.grb c.grb xfail.grb d.grb xlate.grb e.grb xwarn.grb f.grb \
      2>/dev/null) || status=$?
    expect_eq "-j $jobs: exit status" 1 "$status"
    expect_eq "-j $jobs: most runs at once" "$jobs" "$(sort -n "log$jobs/concurrent" | tail -n 1)"
    expect_eq "-j $jobs: runs started" 11 "$(wc -l <"log$jobs/concurrent")"
    for n in a b c d e f; do
      expect_match "-j $jobs: $n after failures" "^$n\.grb +frames +2  exit +0  warnings +0 " "$out"
      expect_eq "-j $jobs: $n stdin" "" "$(cat "runs$jobs/$n/stdin.txt")"
      expect_eq "-j $jobs: $n leaves no partial file" "" "$(find "runs$jobs/$n" -name '*.partial')"
    done
    # A failed file's partial line follows its own summary line, whatever ran beside it; the
    # whole frames of its frame file are counted, in NAME.partial or, once in place, in NAME;
    # the warnings of converted and failed files alike.
    local run summary partial
    while IFS='|' read -r run summary partial; do
      expect_eq "-j $jobs: $run reported" "$summary"$'\n'"$partial" \
        "$(grep -A 1 "^$run\.grb " <<<"$out" | sed -E 's/ +[0-9]+\.[0-9] s .*//')"
    done <<'EOF'
x255|x255.grb                         frames      2  exit 255  warnings   0|  partial: fort.888.partial glb_2000_pcp.r2c.partial
xkill|xkill.grb                        frames      2  exit 137  warnings   0|  partial: fort.888.partial glb_2000_pcp.r2c.partial
xfail|xfail.grb                        frames      2  exit   3  warnings   1|  partial: fort.888.partial glb_2000_pcp.r2c.partial
xlate|xlate.grb                        frames      2  exit   4  warnings   0|  partial: fort.888.partial
EOF
    expect_eq "-j $jobs: xwarn reported" "xwarn.grb                        frames      2  exit   0  warnings   2" \
      "$(grep "^xwarn\.grb " <<<"$out" | sed -E 's/ +[0-9]+\.[0-9] s .*//')"
    expect_eq "-j $jobs: partial lines" 4 "$(grep -c '^  partial:' <<<"$out")"
    # Only converted files count as with warnings: a failed one is to be looked at anyway.
    expect_eq "-j $jobs: total" "convert-many: 11 files, 7 converted (1 with warnings), 4 failed" \
      "$(tail -n 1 <<<"$out")"
  done
}

# --- usage errors: nothing is converted ----------------------------------------------------
test_usage_errors() {
  local t=$work/usage
  mkdir -p "$t/a" "$t/b"
  cd "$t" || return
  make_stub "$t"
  printf 'cfg\n' >quillmere.cfg
  : >a/x.grb
  : >b/x.grb
  local args expected status err
  while IFS='|' read -r args expected; do
    status=0
    # shellcheck disable=SC2086  # the table's arguments hold no blanks
    err=$(QUILLMERE=$t/stub-quillmere WGRIB=$wgrib "$script" $args 2>&1 >/dev/null) || status=$?
    expect_eq "[$args] exit status" 2 "$status"
    expect_match "[$args] message" "$expected" "$err"
  done <<'EOF'
|^convert-many: no GRIB file given
-j 0 a/x.grb|^convert-many: -j 0: expected a number of runs from 1 to 9999
-j two a/x.grb|^convert-many: -j two: expected a number
-c none.cfg a/x.grb|^convert-many: none.cfg: no readable configuration file
-q a/x.grb|^convert-many: unknown option -q
a/x.grb b/x.grb|^convert-many: b/x.grb and a/x.grb would both be converted in runs/x
-o|^convert-many: -o needs a value
EOF
  [ ! -e runs ] || fail "a usage error made the output folder"

  local help
  help=$("$script" --help) || fail "--help: exit status"
  expect_match "--help" "convert-many \[-j N\] \[-c CONFIG\] \[-o OUTDIR\] \[--keep-dump\] \[--replace\] FILE" "$help"
  help=$("$script" -h) || fail "-h: exit status"
  expect_match "-h" "--keep-dump" "$help"
  expect_match "--version" "^convert-many \(quillmere [0-9]" "$(QUILLMERE=$quillmere "$script" --version)"
  status=0
  err=$("$script" --fast a/x.grb 2>&1) || status=$?
  expect_eq "unknown long option: exit status" 2 "$status"
  expect_match "unknown long option: message" "^convert-many: unknown option --fast" "$err"

  status=0
  err=$(QUILLMERE=$t/none WGRIB=$wgrib "$script" a/x.grb 2>&1) || status=$?
  expect_eq "missing quillmere: exit status" 2 "$status"
  expect_match "missing quillmere: message" "$t/none: not an executable \(quillmere\)" "$err"
}

# --- a year converted again: refused without --replace; with it, into the same folder, and a
# re-run that fails leaves the earlier outputs as they were -----------------------------------
test_replace() {
  local t=$work/replace
  mkdir -p "$t"
  cd "$t" || return
  "$make_sample" --var pcp --year 2017 --ni 6 --nj 4 --frames 5 -o glb_2017_pcp.grb >/dev/null
  printf -- '-30.0\n-120.0\n6\n4\n60.0\n60.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n' >my.cfg
  local out status=0 err first
  QUILLMERE=$quillmere WGRIB=$wgrib "$script" -c my.cfg glb_2017_pcp.grb >/dev/null 2>&1 || fail "replace: first run"
  first=$(cat runs/glb_2017_pcp/glb_2017_pcp.r2c runs/glb_2017_pcp/2017_sum_pcp.r2c | md5sum)
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" -c my.cfg glb_2017_pcp.grb 2>"$t/err") || status=$?
  expect_eq "again without --replace: exit status" 1 "$status"
  expect_match "again without --replace: message" \
    "^convert-many: glb_2017_pcp\.grb: the folder .*runs/glb_2017_pcp exists already \(--replace converts into it again\)" \
    "$(cat "$t/err")"
  status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" --replace -c my.cfg glb_2017_pcp.grb 2>/dev/null) || status=$?
  expect_eq "--replace: exit status" 0 "$status"
  expect_match "--replace: summary" "^glb_2017_pcp\.grb +frames +5  exit +0 " "$out"
  expect_eq "--replace: the same outputs" "$first" \
    "$(cat runs/glb_2017_pcp/glb_2017_pcp.r2c runs/glb_2017_pcp/2017_sum_pcp.r2c | md5sum)"
  # A configuration of another grid: the re-run stops, the earlier outputs stay, no frame counted.
  sed -i '3s/.*/7/' my.cfg
  status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" --replace -c my.cfg glb_2017_pcp.grb 2>/dev/null) || status=$?
  expect_eq "failed --replace: exit status" 1 "$status"
  expect_match "failed --replace: summary" "^glb_2017_pcp\.grb +frames +0  exit +1 " "$out"
  expect_eq "failed --replace: the earlier outputs" "$first" \
    "$(cat runs/glb_2017_pcp/glb_2017_pcp.r2c runs/glb_2017_pcp/2017_sum_pcp.r2c | md5sum)"
  expect_eq "failed --replace: its configuration" "7" "$(sed -n 3p runs/glb_2017_pcp/quillmere.cfg)"
  # A real file where the link goes is never replaced.
  rm runs/glb_2017_pcp/glb_2017_pcp.grb
  echo "a file of the user's" >runs/glb_2017_pcp/glb_2017_pcp.grb
  status=0
  out=$(QUILLMERE=$quillmere WGRIB=$wgrib "$script" --replace -c my.cfg glb_2017_pcp.grb 2>"$t/err") || status=$?
  expect_eq "a real file in the way: exit status" 1 "$status"
  expect_match "a real file in the way: message" "is another file, not a link to it: move it away first" "$(cat "$t/err")"
  expect_eq "a real file in the way: kept" "a file of the user's" "$(cat runs/glb_2017_pcp/glb_2017_pcp.grb)"
}

test_real_conversions
test_replace
test_warnings_counted
test_runs_at_a_time_and_failures
test_usage_errors
finish_checks convert-many
