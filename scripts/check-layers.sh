#!/usr/bin/env bash
# Fails when an include runs against the layers; see scripts/check_layers.py.
set -euo pipefail
exec /usr/bin/python3 "$(dirname "$0")/check_layers.py" "$@"
