#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each of them for
# the given time (seconds, default 60), starting from its seed corpus.
#   ./fuzz.sh [seconds] [target...]      KV_FUZZ_JOBS=4 runs that many at once
# New inputs go to build-fuzz/corpus/<target>/ (KV_FUZZ_DIR names another
# build folder); an input that crashes a target is saved in
# fuzz/crashes/<target>/ (keep it: the test build replays it).
set -euo pipefail
cd "$(dirname "$0")"
KV_SCRIPT=fuzz
source scripts/common.sh

seconds=${1:-60}
shift || true
jobs=${KV_FUZZ_JOBS:-1}
export KV_FUZZ_DIR=${KV_FUZZ_DIR:-build-fuzz}
# Leaks inside system libraries (fontconfig and the like) are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp}

phase "set-up"
./scripts/setup.sh fuzz

phase "configure ($KV_FUZZ_DIR: clang, libFuzzer, sanitizers)"
# shellcheck disable=SC2046
cmake -S . -B "$KV_FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DKV_FUZZ=ON $(launcher_args)

phase "build"
cmake --build "$KV_FUZZ_DIR" -j "${KV_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do t=$(basename "$f" _fuzz.cpp); targets+=("$t"); done
fi

phase "run ${#targets[@]} targets for ${seconds}s each, ${jobs} at a time"
mkdir -p "$KV_FUZZ_DIR/logs"
run_one() {
  local t=$1 seconds=$2
  mkdir -p "$KV_FUZZ_DIR/corpus/$t" "fuzz/crashes/$t" "fuzz/corpus/$t"
  local start=$SECONDS root=$PWD
  if (cd "$KV_FUZZ_DIR/bin" && "./${t}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$root/fuzz/crashes/$t/" \
        "../corpus/$t" "$root/fuzz/corpus/$t") >"$KV_FUZZ_DIR/logs/$t.log" 2>&1; then
    echo "$t: no fault in $((SECONDS - start))s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' \
      "$KV_FUZZ_DIR/logs/$t.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "$t: FAULT after $((SECONDS - start))s, see $KV_FUZZ_DIR/logs/$t.log and fuzz/crashes/$t/"
    return 1
  fi
}
export -f run_one
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" || status=1
exit $status
