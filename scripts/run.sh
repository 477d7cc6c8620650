#!/usr/bin/env bash
# Installs what is missing, builds Zorbel 3 and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh -DBUILD_TESTING=OFF
app="${ZORBEL3_BUILD_DIR:-build}/app/zorbel3"
[[ -x "$app" ]] || { echo "The calculator window is not built yet." >&2; exit 1; }
exec "$app" "$@"
