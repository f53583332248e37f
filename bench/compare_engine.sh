#!/usr/bin/env bash
# Old against new engine on the same scenes, in one run: two builds of vorn_bench_engine
# (for instance today's main and a branch), each scene run on one core and on a chosen
# set of cores, the two builds interleaved round by round so both see the same load.
# Prints each run's wall time and processor time, then the median ratio old / new.
#   bash bench/compare_engine.sh OLD_BUILD_DIR NEW_BUILD_DIR [ONE_CORE] [ALL_CORES] [ROUNDS]
#   e.g. bash bench/compare_engine.sh ../main/build build 3 0-7 3
set -euo pipefail
old="$1/bench/vorn_bench_engine"
new="$2/bench/vorn_bench_engine"
one="${3:-0}"
all="${4:-0-$(($(nproc) - 1))}"
rounds="${5:-3}"
scenes="OneArray2k OneArray10k FourArrays10kFourSets"

# Wall milliseconds and busy threads of one scene: the old benchmark names its runs
# "<scene>/iterations:1", the new one "<scene>/0/iterations:1" for the pool the engine
# chooses itself, which is how the old one always runs.
run() {
  local binary="$1" cores="$2" scene="$3" filter
  if "$binary" --benchmark_list_tests 2>/dev/null | grep -q "^$scene/0/"; then
    filter="^$scene/0/"
  else
    filter="^$scene/iterations"
  fi
  taskset -c "$cores" "$binary" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="\"busy_threads\"" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == want) c = i; next }
      /manual_time/ { print $3, $c; exit }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-24s %-6s %-5s %12s %12s %9s\n" scene cores round old_ms new_ms old/new
for scene in $scenes; do
  for cores in "$one" "$all"; do
    ratios=()
    for round in $(seq 1 "$rounds"); do
      read -r oldMs oldBusy < <(run "$old" "$cores" "$scene")
      read -r newMs newBusy < <(run "$new" "$cores" "$scene")
      ratio=$(awk -v a="$oldMs" -v b="$newMs" 'BEGIN { printf "%.2f", a / b }')
      ratios+=("$ratio")
      printf "%-24s %-6s %-5s %12.0f %12.0f %9s  (busy threads %.1f / %.1f)\n" \
        "$scene" "$cores" "$round" "$oldMs" "$newMs" "$ratio" "$oldBusy" "$newBusy"
    done
    median=$(printf "%s\n" "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    printf "%-24s %-6s median old/new %s\n" "$scene" "$cores" "$median"
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
