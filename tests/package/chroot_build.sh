#!/usr/bin/env bash
# Builds the Debian package where Debian's build machines build it: in a
# fresh minimal chroot of SUITE (mmdebstrap, variant buildd, from the archive
# this machine's apt uses) holding only the essential packages,
# build-essential and the package's Build-Depends, as an unprivileged user
# whose home folder does not exist, with the tests that run at build time.
# Then, in the same chroot, that suite's lintian (pedantic) and appstreamcli
# (pedantic) check the result and the package's autopkgtest runs against it.
# Needs root, mmdebstrap and dpkg-dev; nothing is kept between runs.
#   chroot_build.sh SUITE [SOURCE_DIR]    e.g. chroot_build.sh unstable
set -euo pipefail
suite=${1:?usage: chroot_build.sh SUITE [SOURCE_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(readlink -f "${2:-$here/../..}")
[[ $(id -u) -eq 0 ]] || { echo "chroot_build.sh needs root, to make the chroot and use it" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# The Debian archive that apt reads here for the machine's own release.
mirror=$(apt-cache policy | awk -v codename="$(. /etc/os-release && echo "$VERSION_CODENAME")" '
  / Packages$/ { uri = $2 }
  /^ +release / && $0 ~ ("n=" codename ",") && /l=Debian,/ && uri != "" { print uri; exit }')
[[ -n "$mirror" ]] || { echo "apt names no Debian archive for this machine's release" >&2; exit 2; }

# ---- the source package, from what a clone holds: the tracked files and new ones not ignored
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
copy="$work/zorbel3-$version"
mkdir "$copy"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$copy"
(cd "$work" && dpkg-source -b "zorbel3-$version" >/dev/null)
dsc="zorbel3_$version.dsc"

# ---- the chroot's work, each step a hook run with the chroot's folder as $1
# The build's user is no one the chroot knows of but by these lines; its home
# does not exist, as on Debian's build machines, so nothing may rely on one.
user=builder
as_user() {
  printf 'chroot --userspec=%s:%s "$1" env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 ' "$user" "$user"
  # Quoted for sh, which runs the hooks: no newline, which bash would quote as $'...'.
  printf 'sh -ec %q' "cd /build && ${*//$'\n'/ }"
}
in_chroot='chroot "$1"'
build_options="parallel=$(nproc)"
# Newer lintian finds these fields redundant, as newer dpkg takes them as the
# default; Debian 12's lintian wants them said and knows no override for tags
# it does not know. Each suite's lintian is told to leave them if it knows them.
said_for_debian_12="redundant-priority-optional-field redundant-rules-requires-root-no-field"
steps=(
  "echo '$user:x:2000:2000::/nonexistent:/bin/sh' >>\"\$1/etc/passwd\""
  "echo '$user:x:2000:' >>\"\$1/etc/group\""
  # Without a shadow entry su, with which autopkgtest becomes the user, refuses even root.
  "echo '$user:*:1::::::' >>\"\$1/etc/shadow\""
  "mkdir -m 755 \"\$1/build\" && cp '$work/$dsc' '$work/zorbel3_$version.tar.xz' \"\$1/build/\""
  "chown -R 2000:2000 \"\$1/build\""
  # Only what the package declares: the build finds out whatever it forgot.
  "$in_chroot apt-get build-dep --yes --quiet /build/$dsc >'$work/build-dep.log'"
  "$(as_user "dpkg-source -x $dsc source >/dev/null && cd source && DEB_BUILD_OPTIONS=$build_options \
dpkg-buildpackage -us -uc") >'$work/build.log' 2>&1"
  # The checks come after the build, so that the build could not use them.
  "$in_chroot apt-get install --yes --quiet lintian appstream autopkgtest >'$work/tools.log'"
  "$(as_user "lintian --pedantic --display-info --fail-on error,warning,pedantic \
\$(for tag in $said_for_debian_12; do lintian-explain-tags \$tag >/dev/null 2>&1 && echo \$tag; done \
| paste -sd, | sed 's/^./--suppress-tags=&/') \
zorbel3_${version}_amd64.changes") >'$work/lintian.log' 2>&1"
  "$(as_user "dpkg-deb -x zorbel3_${version}_amd64.deb unpacked && \
appstreamcli validate --pedantic --no-net unpacked/usr/share/metainfo/*.metainfo.xml") >'$work/appstream.log' 2>&1"
  "$in_chroot autopkgtest --user $user /build/zorbel3_${version}_amd64.changes -- null >'$work/autopkgtest.log' 2>&1"
)

# Each step is its own hook: the first that fails ends the run, and its log tells why.
hooks=()
for step in "${steps[@]}"; do hooks+=(--customize-hook="$step"); done
echo "building zorbel3 $version in a clean $suite chroot from $mirror"
started=$SECONDS
status=0
# The archive may be a mirror or snapshot whose unstable Release file has passed its Valid-Until date.
mmdebstrap --variant=buildd --format=null --quiet \
  --aptopt='Acquire::Check-Valid-Until "false"' \
  "${hooks[@]}" "$suite" /dev/null "$mirror" >"$work/mmdebstrap.log" 2>&1 || status=$?

for log in build-dep build lintian appstream autopkgtest; do
  [[ -f "$work/$log.log" ]] || continue
  case $log in
    build) summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed' "$work/build.log" || echo "no test summary") ;;
    lintian | appstream) summary=$(cat "$work/$log.log") ;;
    autopkgtest) summary=$(sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log" | tail -n +2) ;;
    *) summary=done ;;
  esac
  echo "$log: ${summary:-clean}"
done
if [[ $status -ne 0 ]]; then
  for log in mmdebstrap build-dep build tools lintian appstream autopkgtest; do
    [[ -s "$work/$log.log" ]] || continue
    last=$log
  done
  echo "--- the end of $last.log:" >&2
  tail -60 "$work/$last.log" >&2
  [[ $last == mmdebstrap ]] || { echo "--- the end of mmdebstrap.log:" >&2; tail -5 "$work/mmdebstrap.log" >&2; }
  echo "FAIL: the package's build and checks in a clean $suite chroot ($((SECONDS - started)) s)" >&2
  exit 1
fi
echo "the package built, passed its tests and checks in a clean $suite chroot ($((SECONDS - started)) s)"
