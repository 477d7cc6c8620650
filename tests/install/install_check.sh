#!/usr/bin/env bash
# Installs the calculator into a scratch prefix, as `cmake --install --strip`
# does for a user, and checks what the desktop and the user get: stripped
# programs, the launcher, the
# AppStream file and the manual pages pass their validators, the icons are
# there at every size, zorbel3-eval evaluates, the window started through the
# bin link opens on a private Xvfb with the same icon and keeps its files beside the real
# program in a user's own installation, while root's go to root's own folder
# even without a home and nothing is written beside the program, another
# user's files go to that user's own folder and start from the files an
# administrator put beside the program, the uninstall script removes
# everything that the installation brought, folders too, but the files beside
# the program, and a staged (DESTDIR) installation names the final paths; in
# the system's command folder, the command alone.
#   install_check.sh BUILD_DIR PROGRAM_DIR UNINSTALL_SCRIPT
# PROGRAM_DIR is where the window's program goes, relative to the prefix.
set -euo pipefail
build=$(readlink -f "$1")
program_dir=$2
uninstall=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
# Commands run as another user start here, where that user may be: the
# caller's working folder may be closed to them.
cd "$work"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Everything installs as the default component; naming it gives the scratch
# installation a manifest and a record of the folders it made of its own, and
# leaves install_manifest.txt and install_folders.txt, which the uninstall
# script reads, to the user's real installation.
install_into() {
  cmake --install "$build" --component Unspecified --strip --prefix "$1" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
  cp "$build/install_manifest_Unspecified.txt" "$work/install_manifest.txt"
  cp "$build/install_folders_Unspecified.txt" "$work/install_folders.txt"
}

# A blank, a dollar sign and a percent sign in the prefix try the launcher's quoting.
prefix="$work/my \$pre%fix"
# What the prefix held before, as a system's /usr/local holds an empty
# share/man: the uninstall script leaves it as it was.
mkdir -p "$prefix/bin" "$prefix/share/man"
echo 'another program' >"$prefix/bin/other"
before=$(cd "$prefix" && find . | sort)
install_into "$prefix"
# Once more over it, as after a rebuild: the folders that the first made stay recorded.
install_into "$prefix"
program="$prefix/$program_dir/zorbel3"

# ---- files and links
[[ -x "$program" && ! -L "$program" ]] || fail "no program at $program"
for binary in "$program" "$prefix/bin/zorbel3-eval"; do
  ! readelf -S --wide "$binary" | grep -qF '.symtab' || fail "$binary is not stripped"
done
[[ -L "$prefix/bin/zorbel3" && $(readlink "$prefix/bin/zorbel3") != /* ]] ||
  fail "bin/zorbel3 is not a relative link"
[[ $(readlink -f "$prefix/bin/zorbel3") == "$(readlink -f "$program")" ]] ||
  fail "bin/zorbel3 does not lead to $program"
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zorbel3.png"
  # PNG signature, then the header's width and height as 32-bit big-endian numbers.
  header=$(od -An -tx1 -N24 "$icon" 2>/dev/null | tr -d ' \n')
  printf -v want '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size"
  [[ "$header" == "$want" ]] || fail "icon $icon is not a ${size} x ${size} PNG"
done

# ---- validators
launcher="$prefix/share/applications/org.zorbel3.zorbel3.desktop"
report=$(desktop-file-validate "$launcher" 2>&1) || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate: $report"
quoted=${prefix//\$/\\\\\$}
quoted=${quoted//%/%%}
grep -qxF "Exec=\"$quoted/$program_dir/zorbel3\"" "$launcher" ||
  fail "launcher's Exec line: $(grep '^Exec=' "$launcher")"

# The whole tree, so the launcher the AppStream file names must be there too.
report=$(appstreamcli validate-tree --no-net --pedantic "$prefix" 2>&1) || fail "appstreamcli: $report"
if grep -qE '^[EWIP]:' <<<"$report"; then fail "appstreamcli: $report"; fi

for page in zorbel3 zorbel3-eval; do
  file=$(man -M "$prefix/share/man" -w "$page" 2>/dev/null) || { fail "man finds no page $page"; continue; }
  report=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [[ -z "$report" ]] || fail "man --warnings $page: $report"
  lexgrog "$file" >/dev/null || fail "lexgrog cannot read the NAME section of $page"
done

# ---- the command-line evaluator
result=$("$prefix/bin/zorbel3-eval" '2*(12.7+8)*pi') || true
[[ "$result" == 130.06193585861744 ]] || fail "installed zorbel3-eval printed '$result'"

# ---- the window, started through the link from another folder
start_private_display
source "$here/window_session.sh"

folder=$(dirname "$program")
has_launchers_icon() {
  [[ $(xprop -id "$1" _NET_WM_ICON) == *'Icon (128 x 128)'* ]] || fail "the window has not the launcher's icon"
}
# Root may write the program's folder, but its files there would become every
# user's starting files: they go to root's own folder, which XDG_DATA_HOME
# puts into the scratch folder here, HOME or none.
if [[ $(id -u) -eq 0 ]]; then
  as_root=(env HOME=/nonexistent XDG_DATA_HOME="$work/root data")
  data="$work/root data/zorbel3"
else
  as_root=()
  data=$folder
fi
if on_window=has_launchers_icon window_session "$prefix/bin/zorbel3" '6*7' "${as_root[@]}"; then
  [[ -f "$data/zorbel3.RAV" ]] || fail "no register file in $data"
  grep -qxF '6*7' "$data/zorbel3.SAV" 2>/dev/null || fail "no history file with 6*7 in $data"
  stray=$(cd "$prefix/bin" && ls -A | grep -E '\.(SAV|RAV)$' || true)$(ls -A "$work/elsewhere")
  [[ -z "$stray" ]] || fail "data files beside the link or in the working folder: $stray"
  if [[ "$data" != "$folder" ]]; then
    stray=$(ls -A "$folder" | grep -vxF zorbel3 || true)
    [[ -z "$stray" ]] || fail "root wrote beside the installed program: $stray"
  fi
else
  fail "the installed window did not open, type and close"
fi

# ---- another user, for whom the program's folder is root's: the files go to
# that user's own folder, and the administrator's files beside the program
# (root's, copied there) start them
if [[ $(id -u) -eq 0 ]]; then
  install -m 644 "$data/zorbel3.SAV" "$data/zorbel3.RAV" "$folder/"
  home="$work/home"
  mkdir -m 755 "$home"
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_DATA_HOME HOME="$home")
  own="$home/.local/share/zorbel3"
  window_session "$prefix/bin/zorbel3" '1+1' "${as_user[@]}" || fail "the window did not open, type and close as another user"
  window_session "$prefix/bin/zorbel3" '2+2' "${as_user[@]}" || fail "the window did not start again as another user"
  [[ $(stat -c %a "$own" 2>/dev/null) == 700 ]] || fail "the user's folder $own is not there with mode 700"
  [[ "$(cat "$own/zorbel3.SAV" 2>/dev/null)" == $'2+2\n1+1\n6*7' ]] ||
    fail "the user's history holds: $(cat "$own/zorbel3.SAV" 2>&1)"
  cmp -s "$own/zorbel3.RAV" "$folder/zorbel3.RAV" || fail "the user's registers did not start from root's file"
  grep -qxF '6*7' "$folder/zorbel3.SAV" && ! grep -q '1+1' "$folder/zorbel3.SAV" ||
    fail "the files beside the program changed: $(cat "$folder/zorbel3.SAV")"
else
  echo "skipped: the session of another user needs root to start the window as that user"
fi

# ---- uninstalling removes what the installation brought, folders too, and
# keeps the user's files and what was there before
said=$("$uninstall" "$work/install_manifest.txt")
left=$(cd "$prefix" && find . | sort)
program_folders=$(f=$program_dir; while [[ $f != . ]]; do echo "./$f"; f=$(dirname "$f"); done)
want=$(sort <<<"$before"$'\n'"$program_folders"$'\n'"$(printf './%s\n' "$program_dir/zorbel3.RAV" "$program_dir/zorbel3.SAV")")
[[ "$left" == "$want" ]] || fail "after uninstalling, the prefix holds:"$'\n'"$left"$'\n'"wanted:"$'\n'"$want"
[[ "$said" == *"kept $folder, which still holds:"$'\n'"  zorbel3.RAV"$'\n'"  zorbel3.SAV"* ]] ||
  fail "the uninstall script did not say where the user's files stay: $said"
[[ $(grep -c '^kept ' <<<"$said") -eq 1 ]] || fail "the uninstall script named other folders it kept: $said"

# ---- a staged installation names its final place
DESTDIR="$work/stage" install_into /opt/zorbel3
staged="$work/stage/opt/zorbel3"
[[ $(readlink -f "$staged/bin/zorbel3") == "$(readlink -f "$staged/$program_dir/zorbel3")" ]] ||
  fail "the staged bin/zorbel3 does not lead to the staged program"
grep -qxF "Exec=/opt/zorbel3/$program_dir/zorbel3" "$staged/share/applications/org.zorbel3.zorbel3.desktop" ||
  fail "staged launcher's Exec line: $(grep '^Exec=' "$staged/share/applications/org.zorbel3.zorbel3.desktop")"
# In a folder that every session's PATH holds, the launcher names the command.
DESTDIR="$work/stage" install_into /usr/local
grep -qxF "Exec=zorbel3" "$work/stage/usr/local/share/applications/org.zorbel3.zorbel3.desktop" ||
  fail "the launcher in /usr/local: $(grep '^Exec=' "$work/stage/usr/local/share/applications/org.zorbel3.zorbel3.desktop")"

[[ $failures -eq 0 ]] || exit 1
echo "installation checked"
