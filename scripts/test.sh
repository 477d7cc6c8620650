#!/usr/bin/env bash
# Installs what is missing, builds Zorbel 3 and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh -DBUILD_TESTING=ON
# Window tests start their own Xvfb when no display is set.
env -u DISPLAY ctest --test-dir "${ZORBEL3_BUILD_DIR:-build}" -j"$(nproc)" --output-on-failure
