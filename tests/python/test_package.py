"""What the package says of itself: its version, and what it needs."""

import re
import subprocess
import sys

import tavrin
from conftest import SOURCE_DIR


def test_version_is_the_projects():
    cmake = (SOURCE_DIR / "CMakeLists.txt").read_text(encoding="utf-8")
    assert tavrin.__version__ == re.search(r"project\(Tavrin VERSION ([0-9.]+)",
                                           cmake).group(1)


def test_without_numpy_import_fails_at_once_and_says_why(tmp_path):
    done = subprocess.run(
        [sys.executable, "-c", "import sys; sys.modules['numpy'] = None; import tavrin"],
        capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == 1
    assert "ImportError: tavrin needs numpy" in done.stderr
    assert "python3-numpy" in done.stderr and "--system-site-packages" in done.stderr
