#!/usr/bin/env bash
# Builds a Release configuration with the benchmarks of bench/, runs every
# benchmark (JSON results in build-bench/results/) and prints each scaling
# pair of bench/bounds.txt as "<label> = <ratio> (bound <bound>)". Exits
# non-zero when a ratio is over its bound or a pair cannot be measured.
# Extra arguments go to every benchmark program.
set -euo pipefail
cd "$(dirname "$0")"
KV_SCRIPT=bench
source scripts/common.sh

phase "set-up"
./scripts/setup.sh

phase "configure (build-bench: Release, benchmarks)"
# shellcheck disable=SC2046
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCHMARKS=ON \
      $(launcher_args)

phase "build"
cmake --build build-bench

phase "run"
# Each benchmark runs several times (KV_BENCH_REPETITIONS, 5 by default),
# the runs of a program's benchmarks interleaved in a random order so that
# the sizes of a pair meet the same moments of a busy machine; a ratio
# compares the shortest runs. On a virtual machine whose host lends its
# processors to others, the same work can take up to twice as long for some
# seconds at a time, within one run of a program: with three runs each, one
# side of a pair could miss every quick moment while the other met one (two
# equal halves of a pair read 1.7 once), with five that is rare.
repetitions=${KV_BENCH_REPETITIONS:-5}
results=$PWD/build-bench/results
rm -rf "$results"
mkdir -p "$results"
while read -r program; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  (cd build-bench/bin && QT_QPA_PLATFORM=offscreen "$program" --benchmark_out="$results/$name.json" \
                                                             --benchmark_out_format=json \
                                                             --benchmark_repetitions="$repetitions" \
                                                             --benchmark_enable_random_interleaving=true "$@")
done < build-bench/benchmarks.txt

# The real time of one benchmark in nanoseconds, from a Google Benchmark
# JSON file (one key per line): the shortest of its repetitions, the one
# least disturbed by whatever else the machine did; nothing when it is
# missing or failed.
time_of() {
  awk -v want="$2" '
    function value(line) { sub(/^[^:]*:[ \t]*/, "", line); sub(/,[ \t]*$/, "", line); gsub(/"/, "", line); return line }
    /"name":/       { name = value($0); time = ""; error = 0 }
    /"error_occurred": *true/ { error = 1 }
    /"real_time":/  { time = value($0) }
    /"time_unit":/  {
      unit = value($0)
      if (name == want && time != "" && !error) {
        scale = (unit == "s") ? 1e9 : (unit == "ms") ? 1e6 : (unit == "us") ? 1e3 : 1
        t = time * scale
        if (best == "" || t < best) best = t
      }
    }
    END { if (best != "") printf "%.6g\n", best }' "$1"
}

phase "scaling bounds (bench/bounds.txt)"
status=0
while read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  read -r -a fields <<< "$line"
  n=${#fields[@]}
  if [ "$n" -lt 5 ]; then echo "malformed line: $line"; status=1; continue; fi
  label="${fields[*]:0:n-4}"
  program=${fields[n-4]}; numerator=${fields[n-3]}; denominator=${fields[n-2]}; bound=${fields[n-1]}
  json="$results/$program.json"
  top=$([ -f "$json" ] && time_of "$json" "$numerator" || true)
  bottom=$([ -f "$json" ] && time_of "$json" "$denominator" || true)
  if [ -z "$top" ] || [ -z "$bottom" ]; then
    echo "$label: not measured ($program $numerator / $denominator)"
    status=1
    continue
  fi
  verdict=$(awk -v a="$top" -v b="$bottom" -v bound="$bound" -v label="$label" 'BEGIN {
    ratio = (b > 0) ? a / b : 1e9
    printf "%s = %.1f (bound %s)%s\n", label, ratio, bound, (ratio > bound) ? "  OVER" : ""
    exit (ratio > bound) ? 1 : 0 }') || status=1
  echo "$verdict"
done < bench/bounds.txt
exit $status
