#!/usr/bin/env bash
# Configures and builds Zorbel 3 into build/ (or $ZORBEL3_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZORBEL3_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
