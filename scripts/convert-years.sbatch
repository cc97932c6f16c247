#!/usr/bin/env bash
# A Slurm job array over GRIB1 year files: task k converts the k-th FILE with convert-many
# (-j 1, one core), into OUTDIR/<name without extension>/ like convert-many itself.
#
#   files=(data/glb_20*_pcp.grb)
#   sbatch --array=0-$(( ${#files[@]} - 1 )) scripts/convert-years.sbatch CONFIG OUTDIR "${files[@]}"
#
# Every task is given the whole list, so the array size is the only thing to count. A task
# writes its log to quillmere_<job>_<task>.txt in the folder sbatch was run in (a folder given
# with --output must exist: Slurm does not make it, and a task whose log cannot be opened fails
# without a word). The log holds the task's file and the convert-many it runs, convert-many's
# summary line, and then either "convert-years: task K converted: FILE" or quillmere's errors and
# "convert-years: task K failed ...", with convert-many's exit status (1; 2 for a wrong command
# line), followed, when the run had begun its outputs, by "convert-years: task K left partial
# output in OUTDIR/NAME: NAME.r2c.partial ...": what it wrote before it stopped.
#
# Slurm runs a copy of this script from its spool folder, so convert-many is not looked for
# beside it but: $CONVERT_MANY when set, else scripts/convert-many.sh of the folder sbatch was
# run in (the top of a checkout), else convert-many on the PATH (an install). Run by hand, with
# SLURM_ARRAY_TASK_ID set, it also finds the convert-many.sh beside it. Standard input is not
# read.
#SBATCH --job-name=quillmere
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --time=01:00:00
#SBATCH --output=quillmere_%A_%a.txt
set -euo pipefail

usage_error() {
  echo "convert-years: $*" >&2
  echo "usage: sbatch --array=0-N convert-years.sbatch CONFIG OUTDIR FILE...   (N + 1 files)" >&2
  exit 2
}

[ $# -ge 3 ] || usage_error "expected CONFIG OUTDIR FILE..., found $# argument(s)"
config=$1
outdir=$2
shift 2
task=${SLURM_ARRAY_TASK_ID-}
[ -n "$task" ] || usage_error "SLURM_ARRAY_TASK_ID is not set: submit with sbatch --array=0-$(($# - 1))"
[[ "$task" =~ ^(0|[1-9][0-9]{0,8})$ ]] || usage_error "SLURM_ARRAY_TASK_ID=$task: not a task number"
[ "$task" -lt $# ] || usage_error "task $task, but $# file(s) given: the tasks are 0 to $(($# - 1))"
[[ -f $config && -r $config ]] || usage_error "$config: no readable configuration file"

# Each task sees one file only, so convert-many cannot tell that two files of one name would
# share a folder: the second task would fail on the first one's folder.
declare -A seen=()
for f in "$@"; do
  n=$(basename -- "$f")
  s=${n%.*}
  [ -n "$s" ] || s=$n
  [ -z "${seen[$s]+x}" ] || usage_error "$f and ${seen[$s]} would both be converted in $outdir/$s"
  seen[$s]=$f
done

convert_many=
for c in "${CONVERT_MANY-}" "$(dirname -- "$0")/convert-many.sh" "${SLURM_SUBMIT_DIR:-.}/scripts/convert-many.sh" \
  "$(command -v convert-many || true)"; do
  if [ -n "$c" ] && [ -f "$c" ] && [ -x "$c" ]; then convert_many=$c; break; fi
done
[ -n "$convert_many" ] || usage_error "convert-many not found: sbatch from the top of a quillmere checkout," \
  "put convert-many on the PATH (an install) or set CONVERT_MANY"

args=("$@")
file=${args[task]}
name=$(basename -- "$file")
stem=${name%.*}
[ -n "$stem" ] || stem=$name
echo "convert-years: task $task of job ${SLURM_ARRAY_JOB_ID:-(none)} on ${SLURMD_NODENAME:-${HOSTNAME-}}: $file, with $convert_many"

status=0
# A folder there already is an earlier run's (convert-many refuses it): its errors are not ours.
fresh=1
[ ! -e "$outdir/$stem" ] || fresh=0
# convert-many takes a leading - for an option.
case "$file" in -*) file=./$file ;; esac
"$convert_many" -j 1 -c "$config" -o "$outdir" "$file" </dev/null || status=$?
if [ "$status" = 0 ]; then
  echo "convert-years: task $task converted: $file"
else
  # quillmere's own words stay in the folder; the log shows them, so that one grep over the
  # logs tells what went wrong.
  if [ "$fresh" = 1 ] && [ -f "$outdir/$stem/errors.txt" ]; then tail -n 20 -- "$outdir/$stem/errors.txt"; fi
  echo "convert-years: task $task failed (exit $status): $file, in $outdir/$stem"
  # quillmere writes every output as NAME.partial and renames it only when the run ends well:
  # what a failed run wrote is there, and one grep over forty logs finds it.
  partial=''
  if [ "$fresh" = 1 ]; then
    for f in "$outdir/$stem"/*.partial; do [ -f "$f" ] && partial+=" ${f##*/}"; done
  fi
  [ -z "$partial" ] || echo "convert-years: task $task left partial output in $outdir/$stem:$partial"
fi
exit "$status"
