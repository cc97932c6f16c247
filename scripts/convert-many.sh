#!/usr/bin/env bash
# Converts several GRIB1 year files with quillmere, in parallel, each in a working folder of
# its own (quillmere writes fixed file names, so two runs must never share a folder).
#
#   convert-many [-j N] [-c CONFIG] [-o OUTDIR] [--keep-dump] [--replace] FILE...
#   convert-many --help | --version
#
#   -j N         at most N conversions at a time (default: the number of cores)
#   -c CONFIG    the quillmere.cfg every run gets a copy of (default: ./quillmere.cfg)
#   -o OUTDIR    where the folders go (default: ./runs); FILE gets OUTDIR/<name without
#                extension>/, which must not exist yet (unless --replace), holding a copy of
#                CONFIG, a link to FILE under its own name (quillmere reads year and variable
#                from it), the outputs, and quillmere's console in console.txt and errors.txt
#   --keep-dump  keep each converted file's temp.txt (the decoder's dump, as large as the
#                frame file); by default it is removed once the file is converted
#   --replace    convert again into a folder that exists (a year to redo): it gets CONFIG
#                anew; quillmere puts its outputs in place only when the run ends well, so a
#                run that fails leaves the earlier outputs as they were
#
# quillmere and wgrib: $QUILLMERE and $WGRIB when set, else build/release of this
# checkout, else the ones installed beside this script, else the PATH. One summary line per
# file as it finishes (name, whole frames written, exit status, the warnings quillmere gave,
# seconds, folder); a file that failed gets a second line, "  partial: NAME.partial ...",
# naming what its run left unfinished in its folder (quillmere writes every output as
# NAME.partial and renames it to NAME only when the run ends well; its frames are counted
# there). The warnings are quillmere's "quillmere: warning: ..." lines in errors.txt: a
# converted year with warnings is one to look at. Then a total line, "N files, C converted
# (W with warnings), F failed"; the exit status is 1 when any file failed, 2 on a usage error.
# Standard input is not read.
set -euo pipefail

usage() {  # exit status; 0 prints on standard output, else on standard error
  local to=1
  [ "$1" = 0 ] || to=2
  sed -n '5,29p' "$0" | sed 's/^# \{0,1\}//' >&"$to"
  exit "$1"
}

die() {
  echo "convert-many: $*" >&2
  exit 2
}

# --- one file (run by xargs in a child of this script) -----------------------------------
# Never exits 255 nor dies on a signal of its own: xargs would stop starting the others.
convert_one() {
  local input=$1
  local name stem dir status=0 frames=0 warnings=- partial='' start end tenths
  name=$(basename -- "$input")
  stem=${name%.*}
  [ -n "$stem" ] || stem=$name
  dir=$CONVERT_MANY_OUTDIR/$stem
  start=$(date +%s%N)
  if [ ! -f "$input" ]; then
    echo "convert-many: $input: no such file" >&2
    status=-
    dir=
  elif ! mkdir -- "$dir" 2>/dev/null && ! { [ "$CONVERT_MANY_REPLACE" = 1 ] && [ -d "$dir" ] && [ ! -L "$dir" ]; }; then
    if [ -d "$dir" ]; then
      echo "convert-many: $input: the folder $dir exists already (--replace converts into it again)" >&2
    else
      echo "convert-many: $input: cannot make the folder $dir (OUTDIR is not writable?)" >&2
    fi
    status=-
    dir=
  elif [ -e "$dir/$name" ] && [ ! -L "$dir/$name" ] && [ ! "$dir/$name" -ef "$input" ]; then
    # A folder made by hand may hold a real file of that name: it is never replaced by the link.
    echo "convert-many: $input: $dir/$name is another file, not a link to it: move it away first" >&2
    status=-
  elif ! { cp -- "$CONVERT_MANY_CONFIG" "$dir/quillmere.cfg.new" && mv -f -- "$dir/quillmere.cfg.new" "$dir/quillmere.cfg" &&
    { [ -e "$dir/$name" ] && [ ! -L "$dir/$name" ] || ln -sfn -- "$(realpath -- "$input")" "$dir/$name"; }; }; then
    echo "convert-many: $input: cannot prepare the folder $dir" >&2
    status=-
  else
    (cd -- "$dir" && PATH="$CONVERT_MANY_WGRIB_DIR:$PATH" "$CONVERT_MANY_QUILLMERE" "$name" \
      </dev/null >console.txt 2>errors.txt) || status=$?
    # The dump is as large as the frame file: forty years of them fill a disk.
    if [ "$status" = 0 ] && [ "$CONVERT_MANY_KEEP_DUMP" != 1 ]; then rm -f -- "$dir/temp.txt"; fi
    # A run that stopped left its frames in the frame file's NAME.partial, which may end inside
    # a frame: whole frames are counted. In a new folder a NAME is this run's, put in place
    # before a later output failed; in a folder converted into again (--replace) it may be the
    # earlier run's, which a failed run never counts.
    local r2c='' f
    if [ "$status" != 0 ]; then
      for f in "$dir"/glb_????_???.r2c.partial; do [ -f "$f" ] && r2c=$f; break; done
      for f in "$dir"/*.partial; do [ -f "$f" ] && partial+=" ${f##*/}"; done
    fi
    if [ -z "$r2c" ] && { [ "$status" = 0 ] || [ "$CONVERT_MANY_REPLACE" != 1 ]; }; then
      for f in "$dir"/glb_????_???.r2c; do [ -f "$f" ] && r2c=$f; break; done
    fi
    if [ -n "$r2c" ]; then frames=$(grep -c '^:EndFrame' -- "$r2c" || true); fi
    # quillmere's warnings begin with its own name, as it was started.
    if [ -f "$dir/errors.txt" ]; then
      warnings=$(awk -v p="${CONVERT_MANY_QUILLMERE##*/}: warning: " 'index($0, p) == 1 { n++ } END { print n + 0 }' \
        "$dir/errors.txt") || warnings=-
    fi
  fi
  end=$(date +%s%N)
  tenths=$(( (end - start) / 100000000 ))
  # One write for the file's lines, so that lines of parallel runs never interleave: bash's
  # own printf writes line by line, cat writes what it read at once.
  local lines
  lines=$(printf '%-32s frames %6d  exit %3s  warnings %3s  %6d.%d s  %s' "$name" "$frames" "$status" \
    "$warnings" $((tenths / 10)) $((tenths % 10)) "${dir:--}")
  [ -z "$partial" ] || lines+=$'\n'"  partial:$partial"
  cat <<<"$lines"
  # Appends of one short line are atomic: every run adds its status and warnings to the shared list.
  printf '%s %s\n' "$status" "$warnings" >>"$CONVERT_MANY_STATUS"
  [ "$status" = 0 ]
}

if [ "${1-}" = "--one-file" ]; then
  shift
  convert_one "$2" || exit 1
  exit 0
fi

# --- options ------------------------------------------------------------------------------
top=$(cd -- "$(dirname -- "$0")/.." && pwd)
here=$(cd -- "$(dirname -- "$0")" && pwd)
keep_dump=0
replace=0
args=()
for a in "$@"; do
  case "$a" in
    --help) usage 0 ;;
    --version)
      version=
      for q in "${QUILLMERE-}" "$top/build/release/src/quillmere" "$here/quillmere" "$(command -v quillmere || true)"; do
        if [ -n "$q" ] && [ -x "$q" ]; then version=$("$q" --version 2>/dev/null | head -n 1 || true); break; fi
      done
      echo "convert-many${version:+ ($version)}"
      exit 0 ;;
    --keep-dump) keep_dump=1 ;;
    --replace) replace=1 ;;
    --*) die "unknown option $a" ;;
    *) args+=("$a") ;;
  esac
done
set -- "${args[@]+"${args[@]}"}"
jobs=$(nproc)
config=quillmere.cfg
outdir=runs
while getopts ":j:c:o:h" opt; do
  case "$opt" in
    j) jobs=$OPTARG ;;
    c) config=$OPTARG ;;
    o) outdir=$OPTARG ;;
    h) usage 0 ;;
    :) die "-$OPTARG needs a value" ;;
    *) die "unknown option -$OPTARG" ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "convert-many: no GRIB file given" >&2; usage 2; }
[[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]] || die "-j $jobs: expected a number of runs from 1 to 9999"
[ -f "$config" ] && [ -r "$config" ] || die "$config: no readable configuration file (-c)"

# The folder of each file is named after it: two files of one name would share one.
declare -A seen=()
for f in "$@"; do
  n=$(basename -- "$f")
  s=${n%.*}
  [ -n "$s" ] || s=$n
  [ -z "${seen[$s]+x}" ] || die "$f and ${seen[$s]} would both be converted in $outdir/$s"
  seen[$s]=$f
done

find_program() {  # name, $NAME override, path under build/release, path beside this script once installed
  if [ -n "$2" ]; then
    [ -x "$2" ] || die "$2: not an executable ($1)"
    realpath -- "$2"
  elif [ -x "$top/build/release/$3" ]; then
    echo "$top/build/release/$3"
  elif [ -x "$here/$4" ]; then
    realpath -- "$here/$4"
  elif command -v "$1" >/dev/null; then
    realpath -- "$(command -v "$1")"
  else
    die "$1 not found: build it (scripts/build.sh release), put it on the PATH or set \$${1^^}"
  fi
}
quillmere=$(find_program quillmere "${QUILLMERE-}" src/quillmere quillmere)
wgrib=$(find_program wgrib "${WGRIB-}" tools/wgrib/wgrib ../libexec/quillmere/wgrib)

mkdir -p -- "$outdir"
statuses=$(mktemp)
trap 'rm -f -- "$statuses"' EXIT
export CONVERT_MANY_OUTDIR CONVERT_MANY_CONFIG CONVERT_MANY_QUILLMERE CONVERT_MANY_WGRIB_DIR CONVERT_MANY_STATUS \
  CONVERT_MANY_KEEP_DUMP CONVERT_MANY_REPLACE
CONVERT_MANY_KEEP_DUMP=$keep_dump
CONVERT_MANY_REPLACE=$replace
CONVERT_MANY_STATUS=$statuses
CONVERT_MANY_OUTDIR=$(realpath -- "$outdir")
CONVERT_MANY_CONFIG=$(realpath -- "$config")
CONVERT_MANY_QUILLMERE=$quillmere
CONVERT_MANY_WGRIB_DIR=$(dirname -- "$wgrib")

# The worker is this script again; file names travel NUL-separated, never through a shell.
# (xargs gives the workers /dev/null as standard input.)
status=0
printf '%s\0' "$@" | xargs -0 -n 1 -P "$jobs" -- bash "$0" --one-file -- || status=$?
# A run that left no status (killed) counts as failed.
converted=$(grep -c '^0 ' -- "$statuses" || true)
warned=$(grep -c '^0 [1-9]' -- "$statuses" || true)
failed=$(($# - converted))
with_warnings=
[ "$warned" = 0 ] || with_warnings=" ($warned with warnings)"
echo "convert-many: $# files, $converted converted$with_warnings, $failed failed"
if [ "$failed" -gt 0 ] || [ "$status" -ne 0 ]; then exit 1; fi
exit 0
