#!/usr/bin/env bash
# Installs what is missing, builds Zorbel 3 and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh -DBUILD_TESTING=OFF
exec "${ZORBEL3_BUILD_DIR:-build}/app/zorbel3" "$@"
