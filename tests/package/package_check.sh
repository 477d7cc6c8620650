#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the source as a packager
# does, checks it with lintian and checks what it holds. As root, and when no
# zorbel3 package is installed already, it then installs the package with
# dpkg, runs the installed window and zorbel3-eval as an unprivileged user and
# the window as root, purges the package and checks that nothing of it is left.
#   package_check.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$(readlink -f "$1")
version=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$source_dir/scripts/private-display.sh"

# The unprivileged account that uses the package, with a home of its own.
home="$work/home"
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_DATA_HOME HOME="$home")
[[ $(id -u) -eq 0 ]] || as_user=(env -u XDG_DATA_HOME HOME="$home")
mkdir -m 755 "$home"
chmod 755 "$work"
[[ $(id -u) -ne 0 ]] || chown 65534:65534 "$home"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ---- build from what a clone holds: the tracked files, and new ones not ignored
copy="$work/zorbel3-$version"
mkdir "$copy"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$copy"
if ! (cd "$copy" && DEB_BUILD_OPTIONS="parallel=2 noautodbgsym" dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "FAIL: dpkg-buildpackage" >&2
  exit 1
fi
deb="$work/zorbel3_${version}_amd64.deb"
[[ -f "$deb" ]] || { echo "FAIL: no $(basename "$deb"); built: $(cd "$work" && ls ./*.deb)" >&2; exit 1; }

# ---- lintian: neither errors nor warnings
report=$("${as_user[@]}" lintian --fail-on error,warning "$work/zorbel3_${version}_amd64.changes" 2>&1) ||
  fail "lintian: $report"
echo "lintian: ${report:-clean}"

# ---- what the package holds
want_files=$(cat <<LIST
./etc/zorbel3/README
./usr/bin/zorbel3 -> ../lib/zorbel3/zorbel3
./usr/bin/zorbel3-eval
./usr/lib/zorbel3/zorbel3
./usr/share/applications/zorbel3.desktop
./usr/share/doc/zorbel3/changelog.gz
./usr/share/doc/zorbel3/copyright
$(for size in 16 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/zorbel3.png"; done)
./usr/share/man/man1/zorbel3-eval.1.gz
./usr/share/man/man1/zorbel3.1.gz
./usr/share/metainfo/org.zorbel3.zorbel3.metainfo.xml
LIST
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort)
[[ "$files" == "$(sort <<<"$want_files")" ]] || fail "the package holds:"$'\n'"$files"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libgtk2.0-0* && "$depends" == *libedit2* ]] ||
  fail "Depends lacks the libraries found by shlibdeps or the line editor: $depends"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/zorbel3.desktop |
  grep -qxF 'Exec=/usr/lib/zorbel3/zorbel3' || fail "the launcher does not start /usr/lib/zorbel3/zorbel3"

# ---- installed for everyone, used by a user, purged
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped installing the package: dpkg needs root"
elif dpkg-query -W -f='${Status}' zorbel3 2>/dev/null | grep -q 'installed'; then
  echo "skipped installing the package: a zorbel3 package is installed on this machine already, and stays"
else
  dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
  installed=$(dpkg-query -L zorbel3)

  result=$(cd / && "${as_user[@]}" zorbel3-eval '2*(12.7+8)*pi') || true
  [[ "$result" == 130.06193585861744 ]] || fail "installed zorbel3-eval printed '$result'"

  start_private_display
  source "$source_dir/tests/install/window_session.sh"
  window_session /usr/bin/zorbel3 '6*7' "${as_user[@]}" || fail "the installed window did not open, type and close"
  [[ "$(cat "$home/.local/share/zorbel3/zorbel3.SAV" 2>/dev/null)" == '6*7' ]] ||
    fail "the user's history: $(ls -lA "$home/.local/share/zorbel3" 2>&1)"
  # Root, who may write the program's folder, keeps its files apart too.
  root_home="$work/root-home"
  mkdir "$root_home"
  window_session /usr/bin/zorbel3 '2+2' env -u XDG_DATA_HOME HOME="$root_home" ||
    fail "the installed window did not open, type and close as root"
  [[ "$(cat "$root_home/.local/share/zorbel3/zorbel3.SAV" 2>/dev/null)" == '2+2' ]] ||
    fail "root's history: $(ls -lA "$root_home/.local/share/zorbel3" 2>&1)"
  [[ "$(ls -A /usr/lib/zorbel3)" == zorbel3 ]] || fail "files beside the installed program: $(ls -A /usr/lib/zorbel3)"

  dpkg --purge zorbel3 >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
  ! dpkg-query -W zorbel3 >/dev/null 2>&1 || fail "zorbel3 is still known to dpkg after the purge"
  while IFS= read -r path; do
    [[ "$path" == *zorbel3* && ( -e "$path" || -L "$path" ) ]] && fail "left after the purge: $path"
  done <<<"$installed"
fi

[[ $failures -eq 0 ]] || exit 1
echo "package checked"
