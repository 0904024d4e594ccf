#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a user would, and checks the installed
# program: it starts offscreen with a fresh home folder and makes its diary in the data folder
# there, with all tables and private to its user; the menu entry and the AppStream description
# validate, the icon and the resources are where the desktop and the program look for them, and
# the licence (copyright) and the changelog are where Debian keeps them.
#
#   scripts/test-package.sh [BUILD_FOLDER]     (default: build, configured by scripts/test.sh)
#
# Afterwards the package and every package its installation brought are removed again, so the
# machine stays as it was. Needs root (or sudo): CI runs it after the tests (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

fail() {
    echo "Package test: $*" >&2
    exit 1
}

installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}

is_installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

if is_installed kelvana; then
    fail "kelvana is installed on this machine; the test installs and removes its own copy," \
        "so remove it first (apt-get remove kelvana)."
fi

# --- build the package ---
cmake --build "$build" --target kelvana help_documents
rm -f "$build"/kelvana_*.deb
(cd "$build" && cpack -G DEB)
shopt -s nullglob
debs=("$build"/kelvana_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made no single kelvana_*.deb in $build"
deb=${debs[0]}

# --- install it, and take everything away again at the end ---
work=$(mktemp -d)
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then
        kill -KILL "$program_pid" 2>/dev/null || true
    fi
    if is_installed kelvana; then
        "${sudo_cmd[@]}" apt-get purge -y -qq kelvana >/dev/null
    fi
    mapfile -t brought < <(comm -13 "$work/before" <(installed_packages))
    if [ ${#brought[@]} -gt 0 ]; then
        echo "Removing what the package brought: ${brought[*]}"
        "${sudo_cmd[@]}" apt-get purge -y -qq "${brought[@]}" >/dev/null
    fi
    rm -rf "$work"
}
installed_packages >"$work/before"
trap cleanup EXIT

"${sudo_cmd[@]}" apt-get install -y -qq "$deb"
is_installed kelvana || fail "apt-get did not install $deb"
version=$(dpkg-query -W -f='${Version}' kelvana)

# --- what the desktop and the program look for ---
entry=/usr/share/applications/kelvana.desktop
metainfo=/usr/share/metainfo/com.morbrook.kelvana.metainfo.xml
desktop-file-validate "$entry" || fail "$entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "$metainfo does not validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo does not name version $version"
grep -q '<launchable type="desktop-id">kelvana.desktop</launchable>' "$metainfo" ||
    fail "$metainfo does not launch $entry"

grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "$metainfo names no project licence"

# --- the licence and the changelog, as Debian keeps them ---
doc=/usr/share/doc/kelvana
[ -f "$doc/copyright" ] || fail "the package does not install $doc/copyright"
head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$doc/copyright is not in Debian's machine-readable format"
grep -q '^License: GPL-3+$' "$doc/copyright" || fail "$doc/copyright does not name GPL-3+"
[ -f "$doc/changelog.gz" ] || fail "the package does not install $doc/changelog.gz"
gzip -t "$doc/changelog.gz" || fail "$doc/changelog.gz is no gzip file"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^kelvana ($version) " ||
    fail "$doc/changelog.gz does not start with version $version"
grep -q 'GNU GENERAL PUBLIC LICENSE' LICENSE && grep -q 'Version 3, 29 June 2007' LICENSE ||
    fail "LICENSE is not the GPL version 3"
# The About page shows the version the package carries.
grep -a -q "$version" "/usr/bin/kelvana" || fail "/usr/bin/kelvana does not carry version $version"

icon=$(sed -n 's/^Icon=//p' "$entry")
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
for file in "/usr/bin/$program" \
    "/usr/share/icons/hicolor/scalable/apps/$icon.svg" \
    "/usr/share/icons/hicolor/48x48/apps/$icon.png"; do
    [ -f "$file" ] || fail "the package does not install $file"
done
# Every resource the program reads from its folder: the language scripts, texts and frame
# pictures of the source tree and the help documents of the build.
mapfile -t resources < <(cd resources && find . -type f | sed 's|^\./||')
mapfile -t help < <(cd "$build" && find Help -type f)
[ ${#help[@]} -gt 0 ] || fail "the build made no help documents in $build/Help"
for file in "${resources[@]}" "${help[@]}"; do
    [ -f "/usr/share/kelvana/$file" ] || fail "the package does not install /usr/share/kelvana/$file"
done

# --- start the installed program with a fresh home folder ---
home="$work/home"
data="$home/.local/share/Morbrook/Kelvana"
mkdir -p "$data"
# The language is chosen already, so no question waits at start.
printf '[Language]\r\nFile=English.lng\r\n' >"$data/diary.ini"
log="$work/kelvana.log"
env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    "/usr/bin/$program" >"$log" 2>&1 &
program_pid=$!

# The database is ready when it holds every table. A first start then shows a notice that no
# user exists yet, which offscreen waits for ever: the test ends the program itself.
ready=false
for _ in $(seq 1 300); do
    if [ -f "$data/diary.db" ] && grep -a -q 'CREATE TABLE \[T_DBINFO\]' "$data/diary.db"; then
        ready=true
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
running=false
if kill -0 "$program_pid" 2>/dev/null; then
    running=true
    kill -TERM "$program_pid"
fi
wait "$program_pid" 2>/dev/null || true
program_pid=
if [ "$ready" != true ]; then
    cat "$log" >&2
    ls -laR "$home" >&2
    fail "the installed program made no diary in $data within 30 seconds"
fi
[ "$running" = true ] || fail "the installed program ended by itself after making its diary"

for table in T_DIARY T_PICS T_USERS T_BOOKMARKS T_DBINFO; do
    grep -a -q "CREATE TABLE \[$table\]" "$data/diary.db" || fail "the new diary has no table $table"
done
[ "$(head -c 15 "$data/diary.db")" = "SQLite format 3" ] || fail "$data/diary.db is no SQLite database"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is open to others ($(stat -c %a "$data"))"
[ "$(stat -c %a "$data/diary.db")" = 600 ] || fail "$data/diary.db is open to others"
[ ! -e "$home/Documents/Morbrook" ] || fail "the program wrote into the documents folder"

echo "Package test: $(basename "$deb") installs, its program makes its diary in" \
    "~/.local/share/Morbrook/Kelvana, the menu entry and the AppStream description validate," \
    "and the copyright and changelog are in $doc."
