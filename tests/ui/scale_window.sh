#!/usr/bin/env bash
# The real program on denser screens of its own: GDK_SCALE, ZORBEL3_SCALE and
# the display's Xft.dpi, read over X on a private Xvfb with no window
# manager, so it needs no display and may run beside other tests.
#   scale_window.sh ZORBEL3_BINARY
set -euo pipefail
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../../scripts/private-display.sh"
# A screen as wide as a 4K monitor: narrower than the window may be at 3.
start_private_display 3840x1200

# A copy in the scratch folder: the calculator keeps its files beside itself,
# and the font sizes it fits to a scale in a cache folder there too.
cp "$binary" "$work/zorbel3"
export XDG_CACHE_HOME="$work/cache"
/usr/bin/python3 "$here/scale_window.py" "$work/zorbel3"
