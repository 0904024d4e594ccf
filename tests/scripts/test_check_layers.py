#!/usr/bin/env python3
"""The include check on small trees: each way of writing an include that breaks the layers is
found, and a tree that keeps them passes."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")

CORE_CMAKE = "kelvana_subsystem_sources(CORE Core.cpp Core.h)\n"
ALL_CORE_CMAKE = ("file(GLOB sources *.cpp *.h)\n"
                  "target_sources(kelvana_core PRIVATE ${sources})\n")


class CheckLayers(unittest.TestCase):
    def make_tree(self, extra):
        """A tree with a few layers that keeps the rules, plus the files in `extra`."""
        root = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        files = {
            "src/common/CMakeLists.txt": ALL_CORE_CMAKE,
            "src/common/Text.h": "#pragma once\n",
            "src/storage/CMakeLists.txt": ALL_CORE_CMAKE,
            "src/storage/Store.h": '#include "common/Text.h"\n',
            "src/diary/CMakeLists.txt": CORE_CMAKE,
            "src/diary/Core.h": "#include <common/Text.h>\n",
            "src/diary/Core.cpp": '#include "diary/Core.h"\n',
            "src/diary/Page.h": '#include "storage/Store.h"\n#include <QWidget>\n',
            "src/shell/CMakeLists.txt": "kelvana_subsystem_sources()\n",
            "src/shell/MainWindow.h": '#include "diary/Page.h"\n',
            "tests/core/tst_core.cpp": '#include "diary/Core.h"\n',
            "tests/ui/tst_page.cpp": '#include "shell/MainWindow.h"\n',
        }
        files.update(extra)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as stream:
                stream.write(text)
        return root

    def check(self, root):
        result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_a_tree_that_keeps_the_layers_passes(self):
        status, output = self.check(self.make_tree({}))
        self.assertEqual(status, 0, output)

    def test_every_form_of_an_upward_include_fails(self):
        cases = {
            "quotes": ("src/common/Up.h", '#include "shell/MainWindow.h"\n'),
            "relative path": ("src/common/Up.h", '#include "../shell/MainWindow.h"\n'),
            "angle brackets": ("src/storage/Up.h", "#include <diary/Page.h>\n"),
            "blanks after the hash": ("src/storage/Up.h", '#  include "diary/Page.h"\n'),
            "indented": ("src/common/Up.cpp", '  #include "storage/Store.h"\n'),
            "one of several includes": ("src/storage/Up.h", '#include "storage/../storage/Store.h"\n#include "common/Text.h"\n'
                                               '#include "diary/Core.h"\n'),
            "core file includes a page": ("src/diary/Core.cpp", '#include "diary/Page.h"\n'),
            "core test includes a page": ("tests/core/tst_page.cpp", '#include "diary/Page.h"\n'),
            "tool includes a page": ("tools/cat/main.cpp", '#include "shell/MainWindow.h"\n'),
            "program includes a test": ("src/diary/Page.cpp", '#include "../../tests/ui/helper.h"\n'),
        }
        for name, (path, text) in cases.items():
            with self.subTest(name):
                extra = {path: text, "tests/ui/helper.h": "#pragma once\n"}
                status, output = self.check(self.make_tree(extra))
                self.assertEqual(status, 1, output)
                self.assertIn(path, output)

    def test_a_folder_in_no_layer_fails(self):
        status, output = self.check(self.make_tree({"src/extra/Thing.h": "#pragma once\n"}))
        self.assertEqual(status, 1)
        self.assertIn("src/extra is in no layer", output)


if __name__ == "__main__":
    unittest.main()
