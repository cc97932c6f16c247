#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when missing.
set -euo pipefail
# slurmctld, slurmd, slurm-client and munge: the job array's test runs a one-node Slurm of its
# own (its own munged, slurm.conf and ports). Without /etc/slurm/slurm.conf the Slurm services
# do not start; munge's does where the machine starts services, and the test does not use it.
# libnetcdf-dev: r2c-export writes NetCDF with it; gdal-bin and python3-netcdf4 read its exports back
# in the tests, as GDAL (and QGIS) and Python users do.
packages=(g++ cmake ninja-build pkg-config libeccodes-dev libeccodes-tools libgtest-dev libpng-dev clang clang-format libclang-rt-14-dev help2man cdo time strace libbenchmark-dev
  libnetcdf-dev gdal-bin python3-netcdf4
  slurmctld slurmd slurm-client munge)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
