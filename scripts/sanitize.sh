#!/usr/bin/env bash
# Runs the whole test suite under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer: the CMake preset "asan", built in build-asan.
#
#   scripts/sanitize.sh          configure, build and run every test under the sanitizers
#   scripts/sanitize.sh --fuzz   build the RTF fuzz target with clang and the same sanitizers,
#                                replay the RTF fixtures through it, then fuzz for 60 seconds
#
# New fuzz inputs go to a temporary folder that is removed afterwards, never into the
# fixtures; an input that makes the target fail is kept in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Qt's libraries have no frame pointers: for whole allocation stacks through them, add
# fast_unwind_on_malloc=0 (slower).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

run_suite() {
    cmake --preset asan
    cmake --build --preset asan
    ctest --preset asan
}

run_fuzzer() {
    if ! command -v clang++ >/dev/null; then
        echo "The fuzz target needs clang: apt-get install clang" >&2
        exit 1
    fi
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKELVANA_BUILD_FUZZERS=ON -DKELVANA_BUILD_TESTS=OFF -DKELVANA_BUILD_BENCHMARKS=OFF
    cmake --build build-fuzz --target rtf_fuzzer -j 2

    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    mkdir -p build-fuzz/crashes

    echo "Replaying the RTF fixtures:"
    build-fuzz/fuzz/rtf_fuzzer -artifact_prefix=build-fuzz/crashes/ tests/data/rtf/*.rtf
    echo "Fuzzing for 60 seconds; new inputs go to $corpus:"
    build-fuzz/fuzz/rtf_fuzzer -artifact_prefix=build-fuzz/crashes/ -max_len=16384 -max_total_time=60 \
        -print_final_stats=1 "$corpus" tests/data/rtf
}

case "${1:-}" in
"") run_suite ;;
--fuzz) run_fuzzer ;;
*)
    echo "usage: scripts/sanitize.sh [--fuzz]" >&2
    exit 2
    ;;
esac
