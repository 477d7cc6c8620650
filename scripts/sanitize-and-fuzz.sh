#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/, runs each fuzz target for FUZZ_SECONDS (default 60) from
# the seed corpora in tests/fuzz/corpus/, then runs the whole test suite on the
# sanitized build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
build_dir=build-sanitize
seconds=${FUZZ_SECONDS:-60}
# GNU strip for `cmake --install --strip`: llvm-strip takes a "%" in the
# installation's path for a placeholder of its temporary file's name.
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORBEL3_SANITIZE=ON -DZORBEL3_FUZZ=ON -DCMAKE_STRIP=/usr/bin/strip >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Where every user may read it: tests run the programs as another user too,
# and the clone may lie in a folder that only its owner can enter.
suppressions=$(mktemp)
trap 'rm -f "$suppressions"' EXIT
cp tests/lsan.supp "$suppressions"
chmod 644 "$suppressions"
export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work=$(mktemp -d)
  echo "== fuzzing ${name} for ${seconds} s"
  # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
  status=0
  "$build_dir/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=512 \
    -print_final_stats=1 -artifact_prefix="$build_dir/${name}-" "$work" "$seeds" \
    >"$build_dir/${name}-fuzz.log" 2>&1 || status=$?
  rm -rf "$work"
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$build_dir/${name}-fuzz.log" || true
  if [[ $status -ne 0 ]]; then
    grep -v '^INFO' "$build_dir/${name}-fuzz.log" | tail -40 >&2
    echo "fuzz target ${name} found a fault (input saved under $build_dir/${name}-*)" >&2
    exit 1
  fi
done

# The package builds from the source, not from this build: scripts/test.sh checks it.
env -u DISPLAY ctest --test-dir "$build_dir" -j"$(nproc)" --output-on-failure --label-exclude package
