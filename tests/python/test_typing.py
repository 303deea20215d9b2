"""The shipped stubs type-check everyday use under `mypy --strict`; a misuse is caught."""
import os
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import ROOT

# Under the sanitizer run every child process would load the sanitizer runtime too: the kernel
# and mypy check packaging and types, which the plain run covers.
pytestmark = pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""), reason="sanitizer run")
pytest.importorskip("mypy")
EXAMPLE = Path(__file__).with_name("typing_example.py")


def mypy(path, tmp_path):
    env = dict(os.environ, MYPYPATH=str(ROOT / "python"))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", str(tmp_path),
                           str(path)], capture_output=True, text=True, env=env, timeout=600)


def test_example_passes_mypy_strict(tmp_path):
    run = mypy(EXAMPLE, tmp_path)
    assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_catches_a_misuse(tmp_path):
    bad = tmp_path / "bad.py"
    bad.write_text("import dravone\ndravone.from_smiles('C').to_png(width='300')\n")
    run = mypy(bad, tmp_path)
    assert run.returncode == 1 and "width" in run.stdout
