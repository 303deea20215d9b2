"""The engine's folders stay layered: no include reaches up a layer."""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check_layers.py"


def run(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


def test_the_sources_include_only_their_own_layer_and_those_below():
    done = run(ROOT / "src")
    assert done.returncode == 0, done.stdout


def test_an_include_that_reaches_up_is_named_with_its_line(tmp_path):
    (tmp_path / "chem").mkdir()
    (tmp_path / "render").mkdir()
    (tmp_path / "chem" / "a.cpp").write_text('#include "model/document.h"\n#include "edit/hotkeys.h"\n')
    (tmp_path / "render" / "b.cpp").write_text('#include "edit/hotkeys.h"\n#include "io/embedded.h"\n')
    done = run(tmp_path)
    assert done.returncode == 1
    assert f"{tmp_path / 'chem' / 'a.cpp'}:2: chem includes edit" in done.stdout
    assert "render/b.cpp" not in done.stdout
