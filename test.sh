#!/usr/bin/env bash
# Sets up the machine, builds everything with the sanitizers on (tests, fuzz
# replays and benchmarks included) and runs all tests. Extra arguments go to
# ctest (e.g. -R file_manager_tests).
set -euo pipefail
cd "$(dirname "$0")"
KV_SCRIPT=test
source scripts/common.sh

phase "set-up"
./scripts/setup.sh

phase "configure (build-test: Debug, sanitizers, tests)"
# Without debug information by default: it costs about 40 % of the compile
# time. KV_DEBUG_INFO=ON ./test.sh builds with it.
# shellcheck disable=SC2046
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON -DKV_SANITIZE=ON \
      -DKV_DEBUG_INFO="${KV_DEBUG_INFO:-OFF}" $(launcher_args)

phase "build"
cmake --build build-test

phase "test"
export QT_QPA_PLATFORM=offscreen
jobs=${KV_TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Every test program also runs once with its cases shuffled (the entries
# <program>.shuffled.<n>); the seed is printed so that a failing order can be
# replayed: KV_SHUFFLE_SEED=<seed> ./test.sh -L shuffled
export KV_SHUFFLE_SEED=${KV_SHUFFLE_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
echo "shuffled pass: KV_SHUFFLE_SEED=$KV_SHUFFLE_SEED"
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@" || {
  echo "shuffled pass seed was KV_SHUFFLE_SEED=$KV_SHUFFLE_SEED"
  exit 1
}
