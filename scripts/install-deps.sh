#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing Zorbel 3 needs.
#   scripts/install-deps.sh run    packages to build and start the calculator
#   scripts/install-deps.sh test   packages to build and run every test
# As root, missing packages are installed with apt-get; otherwise the exact
# apt-get line is printed and the script stops.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the calculator and its tests build with is what its Debian package
# builds with: the Build-Depends of debian/control, but for debhelper's own;
# those marked <!nocheck> only for the tests.
build_depends() {
  sed -n '/^Build-Depends:/,/^[^ ]/s/^ \([a-z0-9.+-]*\)\(.*\)/\1\2/p' debian/control |
    grep -v '^debhelper-compat' | grep "$@" '<!nocheck>' | cut -d' ' -f1 | tr -d ,
}
mapfile -t build_packages < <(build_depends -v)
mapfile -t check_packages < <(build_depends)
run_packages=(
  build-essential "${build_packages[@]}"
  fonts-liberation fonts-dejavu-core
)
test_packages=(
  "${run_packages[@]}" "${check_packages[@]}"
  libgmock-dev libbenchmark-dev valgrind
  xvfb xauth xdotool x11-utils
  openbox xfwm4 metacity mutter xwayland dbus
  dbus-daemon dbus-x11 at-spi2-core libgail-common libatk-adaptor
  python3-xlib python3-pyatspi gir1.2-atspi-2.0
  orca speech-dispatcher python3-speechd gir1.2-wnck-3.0 wmctrl procps
  clang libclang-rt-14-dev
  gnome-themes-extra gnome-accessibility-themes numix-gtk-theme
  desktop-file-utils appstream man-db bc strace
  git debhelper lintian autopkgtest python3-debian mmdebstrap
)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Zorbel 3 needs these Debian packages, which are not installed:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  apt-get update && $install_line" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine's package lists may be empty or stale: refresh them when any
# wanted package is unknown to apt.
for pkg in "${missing[@]}"; do
  if ! apt-cache show "$pkg" >/dev/null 2>&1; then
    apt-get update
    break
  fi
done
if ! $install_line; then
  apt-get update
  $install_line
fi
