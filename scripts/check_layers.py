#!/usr/bin/env python3
"""Checks that includes run one way.

- A folder of src/ includes only folders of the layers below its own (and itself).
- Files that build into kelvana_core (no widgets) include only headers of kelvana_core.
- What links only kelvana_core (tests/core, the core test support, tools/, fuzz/) includes only
  headers of kelvana_core; nothing in src/ includes tests/, bench/, tools/ or fuzz/.

Every include is resolved to the file it names, whatever its form: quotes or angle brackets,
a path relative to the including file (`../shell/MainWindow.h`) or to src/, and blanks after
the `#`. Usage: check_layers.py [PROJECT_ROOT]
"""

import os
import re
import sys

LAYERS = [
    "common",
    "storage rtf",
    "widgets",
    "transfer calendar accounts spelling",
    "ratings search",
    "exchange",
    "diary settings reports help insight",
    "shell",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".h", ".cpp")
# Folders outside src/ that link the core library only, and the core test support.
CORE_ONLY_TREES = ("tests/core", "tools", "fuzz")
CORE_TEST_SUPPORT = {"tests/support/FileSizeLimit.h", "tests/support/TestData.h",
                     "tests/support/TestFiles.cpp", "tests/support/TestFiles.h"}
CHECKED_TREES = ("src", "tests", "bench", "tools", "fuzz")


def layer_table():
    table = {}
    for index, folders in enumerate(LAYERS):
        for folder in folders.split():
            table[folder] = index
    return table


def core_files(root):
    """Paths (relative to root) of the src/ files that build into kelvana_core."""
    files = set()
    src = os.path.join(root, "src")
    for folder in sorted(os.listdir(src)):
        cmake = os.path.join(src, folder, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        with open(cmake, encoding="utf-8") as stream:
            text = re.sub(r"#[^\n]*", "", stream.read())
        names = []
        if re.search(r"target_sources\(\s*kelvana_core\s+PRIVATE\s+\$\{sources\}\s*\)", text):
            names = [name for name in os.listdir(os.path.join(src, folder)) if name.endswith(SOURCE_SUFFIXES)]
        for match in re.finditer(r"kelvana_subsystem_sources\(\s*CORE([^)]*)\)", text):
            names += match.group(1).split()
        files.update(f"src/{folder}/{name}" for name in names)
    return files


def resolve(root, including, quoted, target):
    """The file an include names, relative to root, or None for a system or Qt header."""
    bases = []
    if quoted:
        bases.append(os.path.dirname(os.path.join(root, including)))
    bases += [os.path.join(root, "src"), os.path.join(root, "tests"), os.path.join(root, "bench")]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def source_files(root):
    for tree in CHECKED_TREES:
        for folder, _, names in os.walk(os.path.join(root, tree)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def src_folder(path):
    parts = path.split(os.sep)
    return parts[1] if len(parts) > 2 and parts[0] == "src" else None


def is_core_only(path):
    return path in CORE_TEST_SUPPORT or any(path.startswith(tree + os.sep) for tree in CORE_ONLY_TREES)


def problems(root):
    layers = layer_table()
    core = core_files(root)
    found = []
    for folder in sorted(os.listdir(os.path.join(root, "src"))):
        if os.path.isdir(os.path.join(root, "src", folder)) and folder not in layers:
            found.append(f"src/{folder} is in no layer: add it to scripts/check_layers.py")
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as stream:
            lines = stream.readlines()
        own = src_folder(path)
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root, path, match.group(1) == '"', match.group(2))
            if target is None:
                continue
            where = f"{path}:{number}"
            other = src_folder(target)
            if own is not None and other is None:
                found.append(f"{where}: src/{own} includes {target}, which is not part of the program")
                continue
            if other is None:
                continue
            if own is not None and own in layers and other in layers and other != own \
                    and layers[other] >= layers[own]:
                found.append(f"{where}: {own} includes {other}, which is not below it")
            if (path in core or is_core_only(path)) and target not in core:
                found.append(f"{where}: includes {target}, which is not part of the core library "
                             "that this file builds into or links")
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = problems(root)
    for problem in found:
        print(problem)
    if found:
        return 1
    print("Include layers: every folder includes only folders below it, and the core only the core.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
