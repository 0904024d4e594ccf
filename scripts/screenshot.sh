#!/usr/bin/env bash
# Takes the README's screenshot docs/screenshot.png of the real program on a virtual X screen:
# logs in as a new user, writes a day's entry and photographs the window.
#
#   scripts/screenshot.sh [BUILD_FOLDER]     (default: build)
#
# Needs xvfb-run, xdotool and ImageMagick (apt-get install xvfb xauth xdotool imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
output=$(realpath docs)/screenshot.png

if [ "${KELVANA_ON_SCREEN:-}" != 1 ]; then
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null || {
            echo "screenshot.sh needs $tool" >&2
            exit 1
        }
    done
    export KELVANA_ON_SCREEN=1
    exec xvfb-run --auto-servernum --server-args="-screen 0 1100x760x24" "$0" "$@"
fi

home=$(mktemp -d)
program_pid=
trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null; rm -rf "$home"' EXIT
data="$home/.local/share/Morbrook/Kelvana"
mkdir -p "$data"
printf '[Language]\r\nFile=English.lng\r\n' >"$data/diary.ini"

HOME="$home" XDG_CONFIG_HOME= XDG_DATA_HOME= "$build/kelvana" &
program_pid=$!

# There is no window manager: the newest window of the program (a dialog, else the main
# window) is given the keyboard by hand before each key.
front() {
    local newest=$window candidate
    for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        [ "$candidate" != "$window" ] && newest=$candidate
    done
    xdotool windowfocus --sync "$newest"
    sleep 0.3
}
key() {
    front
    xdotool key --delay 80 "$@"
    sleep 0.8
}
type_text() {
    front
    xdotool type --delay 40 "$1"
    sleep 0.5
}

window=$(xdotool search --sync --onlyvisible --name '^Kelvana$' | head -1)
sleep 2
key Return # the notice that no user exists yet
# The name field has the focus; the new user is created at the first login.
key ctrl+a
type_text "Anna"
key Tab
type_text "garden"
key Return
key Return # yes, create the user
key Escape # no reminder question
key Return # the new account's recovery code, shown once
# A few lines of the day's text, saved, in the text field of the designed 800 x 600 window.
front
xdotool mousemove --window "$window" 580 320 click 1
sleep 0.5
type_text "A walk along the river this morning. The first frost lay on the meadows,"
key Return
type_text "and the heron was back on its old post by the bridge."
key Return
key Return
type_text "In the afternoon: letters, then soup with Jonas."
key ctrl+s
sleep 1
xdotool mousemove --window "$window" 0 0
import -window "$window" "$output"
echo "Saved $output"
