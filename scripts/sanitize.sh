#!/usr/bin/env bash
# Runs the whole test suite under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer: the CMake preset "asan", built in build-asan.
#
#   scripts/sanitize.sh          configure, build and run every test under the sanitizers
#   scripts/sanitize.sh --ci     the part CI runs after the tests: the core tests and the user
#                                interface tests that write, copy and read the user's files, built
#                                and run under the sanitizers (see CI_TESTS below)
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

# CI's share of the sanitized suite: the core tests of the codec, the database, the RTF reader and
# writer, the settings and language files, the search, the readers of other programs' diaries and
# the encryption, and the user interface tests of backup, restore, the portable copy, the reports,
# the rich text and the languages. The whole suite under the sanitizers takes too long to build
# and run on CI's two cores after the tests.
CI_TESTS=(tst_codec tst_database tst_dayserial tst_fileops tst_helpoutline tst_iconsetfile tst_inifile
    tst_jpeg tst_messagetext tst_passwordhash tst_rtffuzz tst_rtfplaintext tst_rtfreader tst_rtfwriter
    tst_scrambler tst_settingsfile tst_startup tst_textsearch tst_exchange tst_encryption
    tst_transfer tst_reports tst_richtext tst_languages tst_daypicture)

run_ci_share() {
    cmake --preset asan
    cmake --build --preset asan --target "${CI_TESTS[@]}"
    local pattern
    pattern="^($(IFS='|'; echo "${CI_TESTS[*]}"))\$"
    ctest --preset asan -R "$pattern"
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
--ci) run_ci_share ;;
--fuzz) run_fuzzer ;;
*)
    echo "usage: scripts/sanitize.sh [--ci | --fuzz]" >&2
    exit 2
    ;;
esac
