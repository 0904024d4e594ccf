#!/usr/bin/env bash
# Runs every benchmark of the benchmark program once, each in its own process on small
# generated diaries (KELVANA_BENCH_QUICK) and within a time limit. Fails on a hang, an error
# or a dialog, and first checks that a dialog does fail a benchmark.
# Usage: scripts/bench-smoke.sh BUILD/kelvana_bench [seconds per benchmark]
set -uo pipefail
bench=${1:?usage: bench-smoke.sh PATH/TO/kelvana_bench [seconds]}
limit=${2:-180}
export KELVANA_BENCH_QUICK=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

probe=$(KELVANA_BENCH_DIALOG_PROBE=1 timeout "$limit" "$bench" --benchmark_filter='^BM_DialogProbe$' 2>&1)
probe_status=$?
if [ "$probe_status" -ne 1 ] || ! grep -q 'a dialog appeared' <<<"$probe"; then
    echo "A dialog in a benchmark did not fail it (exit $probe_status):"
    echo "$probe"
    exit 1
fi

mapfile -t names < <("$bench" --benchmark_list_tests=true | sed 's|/.*||' | sort -u)
if [ ${#names[@]} -eq 0 ]; then
    echo "The benchmark program lists no benchmarks"
    exit 1
fi
passed=0
failed=0
for name in "${names[@]}"; do
    start=$(date +%s)
    output=$(timeout "$limit" "$bench" --benchmark_filter="^${name}(/|\$)" --benchmark_min_time=0.01 2>&1)
    status=$?
    seconds=$(( $(date +%s) - start ))
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok   $name (${seconds} s)"
    else
        failed=$((failed + 1))
        [ "$status" -eq 124 ] && echo "FAIL $name: no end within ${limit} s" || echo "FAIL $name (exit $status)"
        echo "$output" | tail -20
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
