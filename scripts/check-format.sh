#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it
# (the repository's .clang-format). Fix with: clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Formatting: the files above are not formatted; run clang-format -i on them."
    exit 1
fi
echo "Formatting: all ${#files[@]} C++ files are formatted."
