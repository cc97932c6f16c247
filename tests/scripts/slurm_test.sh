#!/usr/bin/env bash
# Tests of scripts/convert-years.sbatch. Its command-line checks, run by hand; then the cluster
# commands of docs/convert-many.md on a one-node Slurm that this test starts itself (munged,
# slurmctld and slurmd, on free ports, everything in a temporary folder): an array over three
# sample years, one with a record missing; sbatch's exit status, the converted folders, the failed task found
# from the logs alone and run again on its own; and the script found through the PATH, as an
# install has it. The daemons, the job steps and the tasks are stopped by their process ids
# whatever the outcome. Where Slurm cannot start (not root, its packages missing) the Slurm
# part is skipped, with exit status 77.
#   slurm_test.sh SCRIPTS_DIR QUILLMERE WGRIB MAKE_SAMPLE_GRIB
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname -- "$0")/checks.sh"

scripts=$(realpath -- "$1")
sbatch_script=$scripts/convert-years.sbatch
export QUILLMERE WGRIB
QUILLMERE=$(realpath -- "$2")
WGRIB=$(realpath -- "$3")
make_sample=$(realpath -- "$4")
work=$(mktemp -d)
daemon_pids=()
trap 'stop_slurm; rm -rf -- "$work"' EXIT
trap 'exit 1' INT TERM HUP

# The sample generator spreads its grid over the globe: 6 x 4 is about the smallest it makes.
sample() {  # year, file
  "$make_sample" --var pcp --year "$1" --ni 6 --nj 4 --frames 5 -o "$2" >/dev/null
}
write_config() {  # file
  printf -- '-30.0\n-120.0\n6\n4\n60.0\n60.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n' >"$1"
}

# --- the command line, run by hand: nothing is converted ----------------------------------------
test_command_line() {
  local t=$work/by-hand
  mkdir -p "$t/a" "$t/b" "$t/spool"
  cd "$t" || return
  write_config my.cfg
  : >a/x.grb
  : >b/x.grb
  # Where Slurm runs it from: a folder holding the script alone.
  cp -- "$sbatch_script" spool/slurm_script
  local task args expected status err
  while IFS='|' read -r task args expected; do
    status=0
    # shellcheck disable=SC2086  # the table's arguments hold no blanks
    err=$(env -u SLURM_ARRAY_TASK_ID ${task:+SLURM_ARRAY_TASK_ID=$task} CONVERT_MANY="$scripts/convert-many.sh" \
      bash "$sbatch_script" $args 2>&1 >/dev/null) || status=$?
    expect_eq "[$task|$args] exit status" 2 "$status"
    expect_match "[$task|$args] message" "$expected" "$err"
  done <<'EOF'
|my.cfg runs a/x.grb c.grb|^convert-years: SLURM_ARRAY_TASK_ID is not set: submit with sbatch --array=0-1$
2|my.cfg runs a/x.grb c.grb|^convert-years: task 2, but 2 file\(s\) given: the tasks are 0 to 1$
-1|my.cfg runs a/x.grb|^convert-years: SLURM_ARRAY_TASK_ID=-1: not a task number$
1x|my.cfg runs a/x.grb|^convert-years: SLURM_ARRAY_TASK_ID=1x: not a task number$
0|none.cfg runs a/x.grb|^convert-years: none.cfg: no readable configuration file$
0|my.cfg runs|^convert-years: expected CONFIG OUTDIR FILE\.\.\., found 2 argument
1|my.cfg runs a/x.grb c.grb b/x.grb|^convert-years: b/x.grb and a/x.grb would both be converted in runs/x$
EOF
  [ ! -e runs ] || fail "a wrong command line made the output folder"

  # Neither beside the spooled copy, nor under the submission folder, nor on the PATH.
  status=0
  err=$(env -u CONVERT_MANY SLURM_ARRAY_TASK_ID=0 SLURM_SUBMIT_DIR="$t" PATH=/usr/bin:/bin bash spool/slurm_script my.cfg runs a/x.grb \
    2>&1 >/dev/null) || status=$?
  expect_eq "no convert-many: exit status" 2 "$status"
  expect_match "no convert-many: message" "^convert-years: convert-many not found: sbatch from the top of a quillmere checkout, put convert-many on the PATH \(an install\) or set CONVERT_MANY$" "$err"

  # CONVERT_MANY: what it is given, and that standard input is left alone.
  cat >stub <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$STUB_DIR/args.txt"
cat >"$STUB_DIR/stdin.txt"
exit "${STUB_STATUS:-0}"
EOF
  chmod +x stub
  : >-dash.grb
  status=0
  echo SECRET | SLURM_ARRAY_TASK_ID=1 CONVERT_MANY=$t/stub STUB_DIR=$t bash spool/slurm_script my.cfg runs a/x.grb -dash.grb \
    >out.txt 2>&1 || status=$?
  expect_eq "CONVERT_MANY: exit status" 0 "$status"
  expect_eq "CONVERT_MANY: arguments" "-j 1 -c my.cfg -o runs ./-dash.grb" "$(paste -sd' ' args.txt)"
  expect_eq "CONVERT_MANY: standard input" "" "$(cat stdin.txt)"
  expect_match "CONVERT_MANY: log" "^convert-years: task 1 converted: \./-dash\.grb$" "$(cat out.txt)"

  # A folder left by an earlier run (convert-many refuses it): its errors are not shown as the
  # task's own.
  mkdir -p runs/x
  echo "quillmere: an earlier run's words" >runs/x/errors.txt
  status=0
  SLURM_ARRAY_TASK_ID=0 CONVERT_MANY=$t/stub STUB_DIR=$t STUB_STATUS=1 bash spool/slurm_script my.cfg runs a/x.grb \
    >out.txt 2>&1 </dev/null || status=$?
  expect_eq "folder there already: exit status" 1 "$status"
  expect_eq "folder there already: log" "convert-years: task 0 failed (exit 1): a/x.grb, in runs/x" "$(tail -n 1 out.txt)"
  if grep -q "earlier run" out.txt; then fail "folder there already: an earlier run's errors in the log"; fi
}

# --- a one-node Slurm in the temporary folder ---------------------------------------------------
slurm_skip_reason() {
  [ "$(id -u)" -eq 0 ] || { echo "not root: the test runs slurmd and the tasks as root"; return; }
  local c
  for c in munged slurmctld slurmd sbatch scontrol sinfo grib_copy; do
    command -v "$c" >/dev/null || { echo "$c not found (scripts/install-deps.sh --tests installs it)"; return; }
  done
}

# A port nobody on this machine uses (none of the local ports of /proc/net/tcp and tcp6), other
# than the one given.
free_port() {
  local used=" " address p
  while read -r _ address _; do
    used+="$((16#${address##*:})) "
  done < <(tail -q -n +2 /proc/net/tcp /proc/net/tcp6 2>/dev/null)
  while :; do
    p=$((20000 + RANDOM % 10000))
    [[ "$used" == *" $p "* ]] || [ "$p" = "${1-}" ] || break
  done
  echo "$p"
}

wait_for() {  # seconds, what, command...
  local end=$((SECONDS + $1)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if [ "$SECONDS" -ge "$end" ]; then
      echo "$what: not ready after $1 s" >&2
      return 1
    fi
    sleep 0.2
  done
}

node_idle() { [ "$(sinfo -h -n "$node" -o %t)" = idle ]; }

start_slurm() {
  slurm=$work/slurm
  node=qm$$
  mkdir -p "$slurm/munge" "$slurm/state" "$slurm/spool"
  # munged refuses a socket folder that others cannot enter, and a key that others can read.
  chmod 711 "$work" "$slurm"
  chmod 755 "$slurm/munge"
  head -c 1024 /dev/urandom >"$slurm/munge/munge.key"
  chmod 600 "$slurm/munge/munge.key"
  local ctld_port slurmd_port
  ctld_port=$(free_port)
  slurmd_port=$(free_port "$ctld_port")
  # Root runs everything; processes are followed through /proc, as there are no cgroups in a
  # container; no accounting. Finished jobs stay known for 4 seconds: sbatch --wait then asks
  # every 2 seconds (and still sees each task end) instead of after 2, 10 and 42.
  cat >"$slurm/slurm.conf" <<EOF
ClusterName=quillmere
SlurmctldHost=${HOSTNAME%%.*}(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$slurm/munge/munge.socket
StateSaveLocation=$slurm/state
SlurmdSpoolDir=$slurm/spool
SlurmctldPidFile=$slurm/slurmctld.pid
SlurmdPidFile=$slurm/slurmd.pid
SlurmctldLogFile=$slurm/slurmctld.log
SlurmdLogFile=$slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
MinJobAge=4
NodeName=$node NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$slurm/slurm.conf
  munged -F --socket="$slurm/munge/munge.socket" --key-file="$slurm/munge/munge.key" \
    --pid-file="$slurm/munge/munged.pid" --log-file="$slurm/munge/munged.log" \
    --seed-file="$slurm/munge/munged.seed" </dev/null >"$slurm/munged.out" 2>&1 &
  daemon_pids+=($!)
  wait_for 20 munged test -S "$slurm/munge/munge.socket" || return 1
  slurmctld -D </dev/null >"$slurm/slurmctld.out" 2>&1 &
  daemon_pids+=($!)
  slurmd -D -N "$node" </dev/null >"$slurm/slurmd.out" 2>&1 &
  daemon_pids+=($!)
  wait_for 30 slurmctld scontrol ping || return 1
  wait_for 30 "slurmd (node $node idle)" node_idle || return 1
}

show_slurm_logs() {
  local f
  for f in "$slurm"/munged.out "$slurm"/slurmctld.log "$slurm"/slurmd.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 -- "$f" >&2; }
  done
}

# Every process of this Slurm carries its slurm.conf in its environment: the daemons, the job
# steps (slurmstepd leaves slurmd's process group, and outlives it) and the tasks, which get
# the environment of sbatch. The daemons are asked to stop; whatever still carries it then is
# killed. Only bash's own read and kill are used, so that the search meets no helper of its own.
marked_pids() {
  local p var
  marked=()
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [ "$p" = $$ ] && continue
    while IFS= read -r -d '' var; do
      [ "$var" = "SLURM_CONF=$slurm/slurm.conf" ] && { marked+=("$p"); break; }
    done 2>/dev/null <"/proc/$p/environ"
  done
}

any_alive() {  # process ids
  local p
  for p in "$@"; do kill -0 "$p" 2>/dev/null && return 0; done
  return 1
}

stop_slurm() {
  [ -n "${slurm-}" ] || return 0
  cd / || return
  local p end=$((SECONDS + 3))
  # A task that has just ended takes a moment to leave its node.
  while [ ${#daemon_pids[@]} -gt 0 ] && [ "$SECONDS" -lt "$end" ] &&
    [ -n "$(timeout 2 squeue -h 2>/dev/null || echo unknown)" ]; do
    sleep 0.2
  done
  for p in "${daemon_pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for _ in {1..25}; do
    any_alive "${daemon_pids[@]}" || break
    sleep 0.2
  done
  for _ in {1..25}; do
    marked_pids
    [ ${#marked[@]} -eq 0 ] && break
    kill -KILL "${marked[@]}" 2>/dev/null
    sleep 0.2
  done
  for p in "${daemon_pids[@]}"; do wait "$p" 2>/dev/null; done
  daemon_pids=()
}

# A submission that never ends (a node that never comes) must not outlive the test.
sbatch() { timeout --foreground 50 sbatch "$@"; }

log_of() {  # job, task
  cat -- "quillmere_$1_$2.txt" 2>/dev/null || echo "(no log quillmere_$1_$2.txt)"
}

# --- the cluster commands of docs/convert-many.md, run as they stand -----------------------------
test_job_array() {
  local t=$work/run
  mkdir -p "$t/data"
  cd "$t" || return
  ln -s -- "$scripts" scripts  # as at the top of a checkout
  write_config quillmere.cfg
  sample 2016 data/glb_2016_pcp.grb
  sample 2017 data/whole.grb
  grib_copy -w 'count!=3' data/whole.grb data/glb_2017_pcp.grb
  sample 2018 data/glb_2018_pcp.grb
  export SBATCH_WAIT=1  # sbatch --wait: back when every task has ended, 1 when one failed

  local out status=0 job files f
  files=(data/glb_20*_pcp.grb)
  out=$(sbatch --array=0-$(( ${#files[@]} - 1 )) scripts/convert-years.sbatch quillmere.cfg runs "${files[@]}" 2>"$t/sbatch.err") ||
    status=$?
  expect_eq "sbatch with a failing task: exit status" 1 "$status"
  job=$(sed -n 's/^Submitted batch job \([0-9][0-9]*\)$/\1/p' <<<"$out")
  [ -n "$job" ] || { fail "sbatch: no job number in [$out] $(cat "$t/sbatch.err")"; return; }

  local k year log seconds='[0-9]+\.[0-9] s'
  for k in 0 2; do
    year=$((2016 + k))
    log=$(log_of "$job" $k)
    expect_match "task $k: its file, on the Slurm node" \
      "^convert-years: task $k of job $job on $node: data/glb_${year}_pcp\.grb, with $t/scripts/convert-many\.sh$" "$log"
    # Five records of a year: one warning, that the frames stop after frame 5.
    expect_match "task $k: summary" \
      "^glb_${year}_pcp\.grb +frames +5  exit +0  warnings +1 +$seconds  $t/runs/glb_${year}_pcp$" "$log"
    expect_match "task $k: total" "^convert-many: 1 files, 1 converted \(1 with warnings\), 0 failed$" "$log"
    expect_match "task $k: converted" "^convert-years: task $k converted: data/glb_${year}_pcp\.grb$" "$log"
    expect_eq "task $k: frames" 5 "$(grep -c '^:frame' "runs/glb_${year}_pcp/glb_${year}_pcp.r2c" 2>/dev/null)"
    grep -q '^Normal ending' "runs/glb_${year}_pcp/console.txt" 2>/dev/null || fail "task $k: no normal ending"
    [ -f "runs/glb_${year}_pcp/${year}_sum_pcp.r2c" ] || fail "task $k: no yearly total"
  done
  log=$(log_of "$job" 1)
  expect_match "failed task: summary" \
    "^glb_2017_pcp\.grb +frames +0  exit +1  warnings +0 +$seconds  $t/runs/glb_2017_pcp$" "$log"
  expect_match "failed task: the reason" "^quillmere: glb_2017_pcp\.grb, record 3: holds 2017-01-01 18:00 to 2017-01-02 00:00, expected 2017-01-01 12:00 to 2017-01-01 18:00 .*: the file lacks the step from 2017-01-01 12:00 to 2017-01-01 18:00: download it" "$log"
  expect_match "failed task: failed line" "^convert-years: task 1 failed \(exit 1\): data/glb_2017_pcp\.grb, in runs/glb_2017_pcp$" "$log"
  expect_match "failed task: its partial output" "^convert-years: task 1 left partial output in runs/glb_2017_pcp: glb_2017_pcp\.r2c\.partial$" "$log"
  grep -q 'converted:' <<<"$log" && fail "failed task: a converted line"
  # The tasks ran at once, each in a folder of its own: none met the lock a run holds on its folder.
  ! grep -l "another quillmere run is using this folder" runs/*/errors.txt || fail "a task met the folder lock of another"

  # The failed tasks, from their logs; the file mended, its folder removed, the task alone again.
  expect_eq "failed lines" "convert-years: task 1 failed (exit 1): data/glb_2017_pcp.grb, in runs/glb_2017_pcp" \
    "$(grep -h '^convert-years: task [0-9]* failed' "quillmere_${job}"_*.txt)"
  cp data/whole.grb data/glb_2017_pcp.grb
  local failed
  failed=$(grep -L '^convert-years: task [0-9]* converted' "quillmere_${job}"_*.txt | sed 's/.*_//; s/\.txt$//' | paste -sd, -)
  expect_eq "failed tasks from the logs" 1 "$failed"
  for k in ${failed//,/ }; do f=${files[k]##*/}; rm -rf -- "runs/${f%.*}"; done
  status=0
  out=$(sbatch --array="$failed" scripts/convert-years.sbatch quillmere.cfg runs "${files[@]}" 2>"$t/sbatch.err") || status=$?
  expect_eq "sbatch of the failed task again: exit status" 0 "$status"
  job=$(sed -n 's/^Submitted batch job \([0-9][0-9]*\)$/\1/p' <<<"$out")
  expect_match "task 1 again: converted" "^convert-years: task 1 converted: data/glb_2017_pcp\.grb$" "$(log_of "$job" 1)"
  expect_eq "task 1 again: frames" 5 "$(grep -c '^:frame' runs/glb_2017_pcp/glb_2017_pcp.r2c 2>/dev/null)"
  if [ -e "quillmere_${job}_0.txt" ] || [ -e "quillmere_${job}_2.txt" ]; then fail "the second submission ran other tasks"; fi
}

# An install: convert-many on the PATH, the batch script submitted from another folder.
test_installed() {
  local t=$work/installed
  mkdir -p "$t/bin"
  cd "$t" || return
  ln -s -- "$scripts/convert-many.sh" bin/convert-many
  write_config quillmere.cfg
  sample 2019 glb_2019_pcp.grb
  local out status=0 job
  out=$(PATH=$t/bin:$PATH sbatch --array=0 "$sbatch_script" quillmere.cfg "out dir" glb_2019_pcp.grb 2>"$t/sbatch.err") ||
    status=$?
  expect_eq "convert-many on the PATH: exit status" 0 "$status"
  job=$(sed -n 's/^Submitted batch job \([0-9][0-9]*\)$/\1/p' <<<"$out")
  local log
  log=$(log_of "$job" 0)
  expect_match "convert-many on the PATH: found" "^convert-years: task 0 of job $job on $node: glb_2019_pcp\.grb, with $t/bin/convert-many$" "$log"
  expect_match "convert-many on the PATH: converted" "^convert-years: task 0 converted: glb_2019_pcp\.grb$" "$log"
  expect_eq "convert-many on the PATH: frames" 5 "$(grep -c '^:frame' "out dir/glb_2019_pcp/glb_2019_pcp.r2c" 2>/dev/null)"
}

test_command_line
reason=$(slurm_skip_reason)
if [ -n "$reason" ]; then
  if [ "$failures" -gt 0 ]; then finish_checks convert-years; fi
  echo "SKIPPED: the job array on Slurm: $reason"
  exit 77
fi
started=$SECONDS
if start_slurm; then
  echo "Slurm up in $((SECONDS - started)) s"
  test_job_array
  test_installed
else
  fail "Slurm did not start"
fi
[ "$failures" -eq 0 ] || show_slurm_logs
stop_slurm_at=$SECONDS
stop_slurm
marked_pids
[ ${#marked[@]} -eq 0 ] || fail "processes left running: ${marked[*]}"
echo "Slurm part: $((stop_slurm_at - started)) s, stopped in $((SECONDS - stop_slurm_at)) s"
finish_checks convert-years
