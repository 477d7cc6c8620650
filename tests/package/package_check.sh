#!/usr/bin/env bash
# Builds the Debian source and binary packages from a clean copy of the
# source as a packager does, with the tests that need no display run at build
# time, checks them with lintian and checks what they hold. Then runs the
# package's autopkgtest against the built package: as root, and when no
# zorbel3 package is installed already, with autopkgtest itself, which
# installs the package; afterwards it runs the installed window and
# zorbel3-eval as an unprivileged user and the window as root, gives a new
# user the administrator's starting registers from /etc/zorbel3, purges the
# package and checks that nothing of it is left. Otherwise it runs the two
# autopkgtest scripts directly on the package's unpacked files.
#   package_check.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$(readlink -f "$1")
version=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$source_dir/scripts/private-display.sh"
# Commands run as the unprivileged user start here, where that user may be:
# the caller's working folder may be closed to them.
cd "$work"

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
if ! (cd "$copy" && DEB_BUILD_OPTIONS="parallel=2 noautodbgsym" dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1; then
  tail -60 "$work/build.log" >&2
  echo "FAIL: dpkg-buildpackage" >&2
  exit 1
fi
deb="$work/zorbel3_${version}_amd64.deb"
changes="$work/zorbel3_${version}_amd64.changes"
[[ -f "$deb" ]] || { echo "FAIL: no $(basename "$deb"); built: $(cd "$work" && ls ./*.deb)" >&2; exit 1; }

# ---- the tests at build time: every one that needs no display, and no other;
# none when the build is asked to skip them
summary=$(grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$work/build.log") ||
  fail "the build ran no tests, or not all passed"
echo "at build time: ${summary:-no tests}"
for test in engine_tests format_tests allocation_tests files_tests cli_tests cli_parts_tests interactive_test.py; do
  grep -qE "Test command: .*/$test(\"| |$)" "$work/build.log" || fail "the build did not run $test"
done
! grep -E 'Test command: .*(ui_tests|/tests/ui/|install_check|package_check)' "$work/build.log" ||
  fail "the build ran tests that need a display or root"
for options in "" nocheck; do
  want=ON
  [[ -z "$options" ]] || want=OFF
  line=$(cd "$copy" && DEB_BUILD_OPTIONS=$options make -s -n -f debian/rules override_dh_auto_configure)
  [[ "$line" == *"-DBUILD_TESTING=$want"* ]] || fail "with DEB_BUILD_OPTIONS='$options' the build configures: $line"
done

# ---- lintian, pedantic: no error, warning or pedantic tag
report=$("${as_user[@]}" lintian --pedantic --fail-on error,warning,pedantic "$changes" 2>&1) ||
  fail "lintian: $report"
echo "lintian: ${report:-clean}"

# ---- what the package holds
want_files=$(cat <<LIST
./etc/zorbel3/README
./usr/bin/zorbel3 -> ../lib/zorbel3/zorbel3
./usr/bin/zorbel3-eval
./usr/lib/zorbel3/zorbel3
./usr/share/applications/org.zorbel3.zorbel3.desktop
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
conffiles=$(dpkg-deb -I "$deb" conffiles 2>/dev/null) || true
[[ "$conffiles" == /etc/zorbel3/README ]] || fail "the package's conffiles: $conffiles"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libgtk2.0-0* && "$depends" == *libedit2* ]] ||
  fail "Depends lacks the libraries found by shlibdeps or the line editor: $depends"
[[ "$(dpkg-deb -f "$deb" Section)" == math ]] || fail "the package's section: $(dpkg-deb -f "$deb" Section)"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/org.zorbel3.zorbel3.desktop | grep -qxF 'Exec=zorbel3' ||
  fail "the launcher does not start the command zorbel3"
grep -qx 'Testsuite: autopkgtest' "$work/zorbel3_${version}.dsc" || fail "the source package names no autopkgtest"

# ---- the licence: the copyright file as a machine reads it, saying what LICENSE and the AppStream file say
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/zorbel3/copyright >"$work/copyright"
report=$(/usr/bin/python3 "$here/copyright_check.py" "$work/copyright" "$copy/LICENSE" \
  "$copy/data/zorbel3.metainfo.xml.in" 2>&1) || fail "the copyright file: $report"

# ---- the autopkgtest, against the built package
run_autopkgtest_scripts() {
  local unpacked="$work/unpacked" test scratch
  dpkg-source -x "$work/zorbel3_${version}.dsc" "$work/source" >/dev/null
  dpkg-deb -x "$deb" "$unpacked"
  for test in $(sed -n 's/^Tests: //p' "$work/source/debian/tests/control"); do
    scratch=$(mktemp -d "$work/$test.XXXXXX")
    chmod 755 "$scratch"
    [[ $(id -u) -ne 0 ]] || chown 65534:65534 "$scratch"
    (cd "$work/source" && "${as_user[@]}" PATH="$unpacked/usr/bin:$PATH" XDG_DATA_DIRS="$unpacked/usr/share" \
      AUTOPKGTEST_TMP="$scratch" "debian/tests/$test") >"$work/$test.log" 2>&1 ||
      fail "autopkgtest $test: $(cat "$work/$test.log")"
    echo "autopkgtest $test, run directly: $(tail -n1 "$work/$test.log")"
  done
}

if [[ $(id -u) -ne 0 ]]; then
  echo "autopkgtest needs root to install the package: its scripts run directly on the unpacked package"
  run_autopkgtest_scripts
  echo "skipped installing the package: dpkg needs root"
elif dpkg-query -W -f='${Status}' zorbel3 2>/dev/null | grep -q 'installed'; then
  echo "a zorbel3 package is installed on this machine already, and stays:" \
    "the autopkgtest scripts run directly on the unpacked package"
  run_autopkgtest_scripts
  echo "skipped installing the package"
else
  # Whatever fails from here on, the package does not stay installed.
  trap 'dpkg --purge zorbel3 >/dev/null 2>&1 || true; cleanup' EXIT
  # Its tests run as the unprivileged user, as on a distribution's test machines.
  if ! autopkgtest --user "$(id -nu 65534)" "$changes" -- null >"$work/autopkgtest.log" 2>&1; then
    tail -60 "$work/autopkgtest.log" >&2
    fail "autopkgtest"
  fi
  # What each test said, then its verdict.
  sed -n '/: \[-----/,/-----\]$/p' "$work/autopkgtest.log" | grep -v '^autopkgtest \[' | sed 's/^/autopkgtest: /' || true
  sed -n '/@@@@ summary/,$s/^\([a-z-]* \+[A-Z]\+\)/autopkgtest: \1/p' "$work/autopkgtest.log"
  dpkg-query -W -f='${Status}' zorbel3 2>/dev/null | grep -q 'install ok installed' ||
    { echo "FAIL: autopkgtest did not install the package" >&2; exit 1; }
  installed=$(dpkg-query -L zorbel3)

  result=$("${as_user[@]}" zorbel3-eval '2*(12.7+8)*pi') || true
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

  # The administrator's starting files reach a new user: register 0 holds 42,
  # and an expression that gives a value only then goes to the history after
  # the starting one.
  starting_registers=' 4.2000000000000000E+0001    answer'
  only_with_42='sqrt(reg(0)-42)+sqrt(42-reg(0))'
  if echo "$starting_registers" >/etc/zorbel3/zorbel3.RAV && echo '40+2' >/etc/zorbel3/zorbel3.SAV; then
    new_home="$work/new-home"
    mkdir -m 755 "$new_home"
    [[ $(id -u) -ne 0 ]] || chown 65534:65534 "$new_home"
    new_user=("${as_user[@]}" HOME="$new_home")
    window_session /usr/bin/zorbel3 "$only_with_42" "${new_user[@]}" ||
      fail "the window did not open, type and close as a new user"
    [[ "$(cat "$new_home/.local/share/zorbel3/zorbel3.SAV" 2>&1)" == "$only_with_42"$'\n40+2' ]] ||
      fail "the new user did not start from /etc/zorbel3: history $(cat "$new_home/.local/share/zorbel3/zorbel3.SAV" 2>&1)"
  else
    fail "no starting files could be put into /etc/zorbel3"
  fi

  # A purge takes the starting files along, without a word.
  dpkg --purge zorbel3 >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --purge"; }
  ! grep -i 'warning' "$work/dpkg.log" || fail "dpkg --purge warned"
  ! dpkg-query -W zorbel3 >/dev/null 2>&1 || fail "zorbel3 is still known to dpkg after the purge"
  while IFS= read -r path; do
    [[ "$path" == *zorbel3* && ( -e "$path" || -L "$path" ) ]] && fail "left after the purge: $path"
  done <<<"$installed"
fi

[[ $failures -eq 0 ]] || exit 1
echo "package checked"
