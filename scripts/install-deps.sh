#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is asked (Debian 12 or 13, Ubuntu):
#   scripts/install-deps.sh             building the programs and their man pages (scripts/demo.sh)
#   scripts/install-deps.sh --tests     also the tests, the fuzz targets and the benchmarks (scripts/test.sh)
#   scripts/install-deps.sh --package   also making and checking the Debian package (scripts/package.sh)
#                                       and the clean system its test installs it into
# The options may be given together.
set -euo pipefail

# The programs: ecCodes, libpng and NetCDF (r2c-export) to link, go-md2man for the man pages (made
# from the pages of docs/), and ecCodes' tools, whose grib_copy and grib_set quillmere's messages
# name as the mends of a GRIB file.
packages=(g++ cmake ninja-build pkg-config libeccodes-dev libeccodes-tools libpng-dev libnetcdf-dev go-md2man)
tests=no
for option in "$@"; do
  case "$option" in
    # GoogleTest; CDO and ecCodes' tools, with which tests edit GRIB files as users do; strace,
    # which the kill-at-each-rename test runs quillmere under; clang, its sanitizer and
    # libFuzzer runtime and clang-format for the fuzz targets and the layout check; time and
    # Google Benchmark for bench/run.sh. slurmctld, slurmd, slurm-client and munge: the job
    # array's test runs a one-node Slurm of its own (its own munged, slurm.conf and ports).
    # Without /etc/slurm/slurm.conf the Slurm services do not start; munge's does where the
    # machine starts services, and the test does not use it.
    --tests)
      tests=yes
      # gdal-bin and python3-netcdf4 read r2c-export's exports back, as GDAL (QGIS) and Python users do;
      # man-db renders the man pages, which their test checks for groff's warnings.
      packages+=(libgtest-dev cdo strace clang clang-format time libbenchmark-dev slurmctld slurmd slurm-client munge
        gdal-bin python3-netcdf4 man-db)
      ;;
    # dpkg-shlibdeps (dpkg-dev) works out the package's library dependencies, lintian checks the
    # package, and debootstrap makes the clean Debian that scripts/package-test.sh installs it in.
    --package) packages+=(dpkg-dev lintian debootstrap) ;;
    *)
      echo "usage: scripts/install-deps.sh [--tests] [--package]" >&2
      exit 2
      ;;
  esac
done

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# clang's sanitizer and libFuzzer runtime comes in a package named by clang's major version
# (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on Debian 13): the one of the clang
# installed, or else of the clang that apt would install, which is known after apt-get update.
clang_runtime() {
  local major
  if command -v clang >/dev/null; then
    major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  else
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  fi
  [ -n "$major" ] && echo "libclang-rt-$major-dev"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
runtime=""
if [ "$tests" = yes ] && command -v clang >/dev/null; then
  runtime=$(clang_runtime) || { echo "install-deps: clang's version not found in 'clang --version'" >&2; exit 1; }
  installed "$runtime" || missing+=("$runtime")
fi
if [ "$tests" = no ] || [ -n "$runtime" ]; then
  [ ${#missing[@]} -eq 0 ] && exit 0
fi

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
if [ "$tests" = yes ] && [ -z "$runtime" ]; then
  runtime=$(clang_runtime) || { echo "install-deps: apt offers no clang here" >&2; exit 1; }
  missing+=("$runtime")
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
