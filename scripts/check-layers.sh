#!/usr/bin/env bash
# Fails when a folder of src/ includes a folder of its own layer or one above it.
# The layers run from the bottom (shared by all) to the top (the program).
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(
    "common"
    "storage rtf"
    "widgets"
    "transfer calendar accounts"
    "diary"
    "settings"
    "reports help"
    "shell"
    "app"
)

declare -A layer_of
for index in "${!layers[@]}"; do
    for folder in ${layers[$index]}; do
        layer_of[$folder]=$index
    done
done

status=0
for folder in */; do
    folder=${folder%/}
    if [ -z "${layer_of[$folder]+set}" ]; then
        echo "src/$folder is in no layer: add it to scripts/check-layers.sh"
        status=1
        continue
    fi
    while IFS=: read -r file line target; do
        if [ -z "${layer_of[$target]+set}" ]; then
            continue
        fi
        if [ "$target" != "$folder" ] && [ "${layer_of[$target]}" -ge "${layer_of[$folder]}" ]; then
            echo "$file:$line: $folder includes $target, which is not below it"
            status=1
        fi
    done < <(grep -n -o -E '^#include "[a-z]+/' -r "$folder" --include='*.h' --include='*.cpp' \
        | sed -E 's/#include "([a-z]+)\//\1/')
done

if [ $status -eq 0 ]; then
    echo "Include layers: every folder includes only folders below it."
fi
exit $status
