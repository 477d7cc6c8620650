#!/usr/bin/env bash
# Runs every benchmark and prints the figures. Instruction counts come from
# callgrind (valgrind), which counts the same on a busy or an idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
ZORBEL3_BUILD_DIR=${ZORBEL3_BUILD_DIR:-build} scripts/build.sh -DBUILD_TESTING=ON
build=${ZORBEL3_BUILD_DIR:-build}

echo "== Evaluate: time per evaluation (Google Benchmark)"
"$build/bench/engine_bench" --benchmark_min_time=0.2 2>/dev/null | grep -E '^(Evaluate|Benchmark|-)'

echo
echo "== Evaluate: instructions per evaluation (callgrind)"
printf '%-18s %12s\n' set instructions
rounds=200
for set in short_arithmetic keywords functions_a functions_b angles factorials long_255 deep_nesting errors; do
  log=$(mktemp)
  evaluations=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null \
    --log-file="$log" "$build/bench/engine_instructions" "$set" "$rounds")
  collected=$(grep -oP 'Collected : \K[0-9]+' "$log")
  rm -f "$log"
  printf '%-18s %12d\n' "$set" $((collected / evaluations))
done

echo
echo "== FormatNumber: time per call (Google Benchmark)"
"$build/bench/format_bench" --benchmark_min_time=0.1 2>/dev/null | grep -E '^(FormatNumber|Benchmark|-)'

echo
echo "== zorbel3-eval: start-up, one-expression calls beside bc -l, a whole file;"
echo "   with the C++ runtime linked in (a source build) and the system's shared one (the Debian package)"
bench/eval_cli.py "$build/bench/eval_static_runtime" "$build/bench/eval_shared_runtime"

echo
echo "== zorbel3-eval: a paste into an interactive session, syncs and time per line with the history on and off"
/usr/bin/python3 bench/eval_history.py "$build/cli/zorbel3-eval"

echo
echo "== Window start-up at scales 1, 1.5, 2 and 3: exec to mapped, memory and instructions, beside a bare GTK 2 window (Xvfb)"
/usr/bin/python3 bench/window/measure_window.py --build "$build"
