"""The generator's tests: python3 -m tests (from tools/assets).

The programs the tests run are checked first, so a machine that lacks one
gets one line naming it rather than a traceback per test.
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from helpers import TOOL  # noqa: E402,F401  (puts the generator on the path)
from glint import tools  # noqa: E402


def main() -> int:
    what = tools.missing(mp3=True)
    if what:
        print(f"asset generator tests: {tools.message(what)}", file=sys.stderr)
        return 1
    suite = unittest.defaultTestLoader.discover(HERE, top_level_dir=HERE)
    result = unittest.TextTestRunner(verbosity=1).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
