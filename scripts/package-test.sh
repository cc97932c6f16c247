#!/usr/bin/env bash
# Installs the Debian package into a clean, minimal Debian of the release this machine runs, as
# on a user's fresh machine, and runs the quick start there (the README's, after installing the
# package), then looks at the man pages:
#   scripts/package-test.sh [PACKAGE.deb]   (without one, scripts/package.sh makes it)
# The clean system is made by debootstrap --variant=minbase from the mirror apt uses here, and
# entered with chroot. apt-get installs the package in it, so that its dependencies are
# resolved as a user's apt would; Recommends are left out, so that Depends alone must be
# enough for the quick start. The system as debootstrap leaves it is kept in
# build/package-test/ and unpacked afresh for every run (delete it to bootstrap anew).
# Needs root and the network to the mirror; without them the test is skipped, with exit 77.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

skip() {
  echo "package-test: skipped: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap and chroot)"
[ $# -le 1 ] || {
  echo "usage: scripts/package-test.sh [PACKAGE.deb]" >&2
  exit 2
}

# shellcheck source=/dev/null
. /etc/os-release
codename=${VERSION_CODENAME:-}
[ -n "$codename" ] || skip "/etc/os-release names no release codename"
# The mirror that apt uses here for the release itself (not its -updates or -security suites).
# shellcheck disable=SC2016  # apt's own field names, not the shell's
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
  awk -v r="$codename" '$2 == r { print $1; exit }')
[ -n "$mirror" ] || skip "apt has no source for $codename (run apt-get update)"
probe=$(mktemp)
if ! timeout 60 /usr/lib/apt/apt-helper download-file "${mirror%/}/dists/$codename/Release" "$probe" >/dev/null 2>&1; then
  rm -f "$probe"
  skip "the mirror ${mirror} cannot be reached"
fi
rm -f "$probe"

if [ $# -eq 1 ]; then
  deb=$(realpath -- "$1")
else
  scripts/package.sh
  debs=("$top"/build/release/quillmere_*.deb)
  deb=${debs[0]}
fi
[ -f "$deb" ] || {
  echo "package-test: $deb: no such package" >&2
  exit 1
}
command -v debootstrap >/dev/null || scripts/install-deps.sh --package

cache=$top/build/package-test
base=$cache/$ID-$codename-minbase.tar
mkdir -p "$cache"
# A tree made here is removed only when nothing is mounted in it (debootstrap mounts /proc in
# its tree, and may bind /dev), so that the removal never reaches through into this machine's.
remove_tree() {
  if grep -q " $1/" /proc/self/mounts; then
    echo "package-test: $1 still has mounts in it: left as it is" >&2
  else
    rm -rf -- "$1"
  fi
}
if [ ! -f "$base" ]; then
  echo "== debootstrap --variant=minbase $codename from $mirror (kept in $base)"
  fresh=$(mktemp -d "$cache/bootstrap.XXXXXX")
  chmod 755 "$fresh"
  # In a mount namespace of its own, so that whatever debootstrap mounts goes when it ends.
  if ! unshare --mount --propagation private -- \
    debootstrap --variant=minbase "$codename" "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    tail -n 20 "$cache/debootstrap.log" >&2
    remove_tree "$fresh"
    echo "package-test: debootstrap failed (its log: $cache/debootstrap.log)" >&2
    exit 1
  fi
  tar --numeric-owner -C "$fresh" -cf "$base.partial" . && mv -- "$base.partial" "$base"
  remove_tree "$fresh"
fi

root=$(mktemp -d "$cache/root.XXXXXX")
trap 'remove_tree "$root"' EXIT
# /dev comes from this machine, bound in; its nodes in the tarball are not made again.
tar --numeric-owner -C "$root" -xf "$base" --exclude='./dev/*'
chmod 755 "$root"  # as / is (mktemp made it 700): apt downloads as the user _apt
# apt's sources of this release here (its -updates and -security suites too, as a user's
# machine has them; other vendors' sources would want keys the clean system lacks), its
# settings (a snapshot mirror needs its Release files taken past their Valid-Until, say), and
# a way to resolve the mirror's name.
rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  if [ -f "$f" ] && grep -Eq "^[^#]*\b$codename(-[a-z]+)?\b" "$f"; then
    cp -- "$f" "$root$f"
  fi
done
cp /etc/apt/apt.conf.d/* "$root/etc/apt/apt.conf.d/"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mkdir "$root/tmp/package"
cp -- "$deb" "$root/tmp/package/quillmere.deb"

# What a user does after installing the package, as the README's quick start says, and the
# yearly total exported as NetCDF; then convert-many on the same file, the man pages (each
# rendered without a warning, and `man quillmere.cfg` and the programs' pages found by name), and
# the package's removal.
cat >"$root/tmp/quick-start.sh" <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
apt-get update -qq
apt-get install -y -qq --no-install-recommends /tmp/package/quillmere.deb >/tmp/apt.log 2>&1 || {
  cat /tmp/apt.log >&2
  fail "apt-get install of the package"
}
echo "installed: $(dpkg-query -W -f='${Package} ${Version}, depends: ${Depends}' quillmere)"
mkdir /tmp/run
cd /tmp/run
make_sample_grib --var pcp --ni 72 --nj 37 -o glb_2017_pcp.grb >/dev/null
quillmere-cfg -o quillmere.cfg glb_2017_pcp.grb
quillmere glb_2017_pcp.grb >console.txt 2>errors.txt || fail "quillmere: $(cat errors.txt)"
r2c-look 2017_sum_pcp.r2c >/dev/null
r2c-export 2017_sum_pcp.r2c >/dev/null
frames=$(grep -c '^:frame' glb_2017_pcp.r2c)
[ "$frames" = 1460 ] || fail "quillmere wrote $frames frames, not 1460"
[ -s 2017_sum_pcp.r2c ] || fail "no yearly total"
[ -s 2017_sum_pcp.png ] || fail "r2c-look drew no picture"
[ -s 2017_sum_pcp.nc ] || fail "r2c-export wrote no NetCDF file"
version=$(dpkg-query -W -f='${Version}' quillmere)
quillmere --version | grep -q "^quillmere $version\b" || fail "quillmere --version: $(quillmere --version | head -n 1), the package is $version"
echo "quick start: $frames frames, $(ls | tr '\n' ' ')"

mkdir in
mv glb_2017_pcp.grb in/
convert-many -c quillmere.cfg -o runs in/glb_2017_pcp.grb >/dev/null
[ -s runs/glb_2017_pcp/glb_2017_pcp.r2c ] || fail "convert-many converted nothing"

apt-get install -y -qq --no-install-recommends man-db >/tmp/apt.log 2>&1 || {
  cat /tmp/apt.log >&2
  fail "apt-get install man-db"
}
# Each man page the package holds renders without a warning of groff's; then the pages a user
# reaches for by name (wgrib's is wgrib(1quillmere), which man 1 wgrib finds).
pages=$(dpkg -L quillmere | grep '^/usr/share/man/man[1-9]/.*\.gz$')
[ -n "$pages" ] || fail "the package holds no man page"
for file in $pages; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $file: $warnings"
done
for page in "quillmere.cfg 5 quillmere.cfg -" "quillmere 1 quillmere - convert a year" \
  "wgrib 1 wgrib - list the records" "quillmere-cfg 1 quillmere-cfg - write" \
  "quillmere-accumulate 1 quillmere-accumulate - make" "r2c-look 1 r2c-look - draw" \
  "r2c-export 1 r2c-export - write" "make_sample_grib 1 make_sample_grib - write" \
  "convert-many 1 convert-many - convert"; do
  read -r name section words <<<"$page"
  man -w "$section" "$name" >/dev/null 2>&1 || fail "man $section $name: no such page"
  # man justifies its lines: the words of the page's NAME line may stand further apart.
  man "$name" 2>/dev/null | grep -Eq -- "$(sed 's/ /  */g' <<<"$words")" ||
    fail "man $name: not its page (no '$words')"
done
echo "man -w quillmere.cfg: $(man -w 5 quillmere.cfg 2>/dev/null || echo none)"

apt-get purge -y -qq quillmere >/tmp/apt.log 2>&1 || fail "apt-get purge quillmere"
for f in /usr/bin/quillmere /usr/libexec/quillmere /usr/share/quillmere /usr/share/doc/quillmere; do
  [ ! -e "$f" ] || fail "$f left after apt-get purge"
done
echo "package-test: all checks passed"
EOF

# proc for apt and the programs; the mounts live in a mount namespace of their own, and go
# with it whatever way the test ends.
echo "== $(basename -- "$deb") in a clean $ID $codename"
# shellcheck disable=SC2016  # expanded by the inner shell, from its argument
unshare --mount --propagation private -- bash -euc '
  mount -t proc proc "$1/proc"
  mount --bind /dev "$1/dev"
  mount -t tmpfs tmpfs "$1/dev/shm"
  exec chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    /bin/bash /tmp/quick-start.sh
' bash "$root"
