"""Import, module attributes and the basic types."""
import os
import subprocess
import sys

import pytest

import _dravone
from conftest import MODULE_DIR


def run_fresh(code, env_changes):
    env = dict(os.environ)
    env.update(env_changes)
    for key in [k for k, v in env_changes.items() if v is None]:
        env.pop(key)
    env["PYTHONPATH"] = str(MODULE_DIR)
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)


GETENV = (
    "import ctypes, _dravone\n"
    "libc = ctypes.CDLL(None)\n"
    "libc.getenv.restype = ctypes.c_char_p\n"
    "print(libc.getenv(b'QT_QPA_PLATFORM'))\n"
)


@pytest.mark.parametrize(
    "name, env_changes, expected",
    [
        ("unset platform becomes offscreen", {"QT_QPA_PLATFORM": None, "DISPLAY": None}, "b'offscreen'"),
        ("empty platform becomes offscreen", {"QT_QPA_PLATFORM": "", "DISPLAY": None}, "b'offscreen'"),
        ("a chosen platform is kept", {"QT_QPA_PLATFORM": "minimal", "DISPLAY": None}, "b'minimal'"),
    ],
)
def test_import_sets_platform_only_when_unset(name, env_changes, expected):
    result = run_fresh(GETENV, env_changes)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == expected, name


def test_import_prints_nothing_without_a_display():
    result = run_fresh("import _dravone; _dravone.Document()", {"QT_QPA_PLATFORM": None, "DISPLAY": None, "XDG_RUNTIME_DIR": None})
    assert result.returncode == 0
    assert result.stdout == ""
    assert result.stderr == ""


def test_module_attributes():
    assert _dravone.__version__ == "0.8.0"
    assert _dravone.__doc__ and "\n" not in _dravone.__doc__.strip()


@pytest.mark.parametrize("type_", [_dravone.Atom, _dravone.Bond])
def test_atom_and_bond_have_no_constructor(type_):
    with pytest.raises(TypeError):
        type_()


def test_empty_document():
    doc = _dravone.Document()
    assert doc.atoms == []
    assert doc.bonds == []
    assert isinstance(doc.atoms, list)


def test_module_registers_types_in_order():
    names = [n for n in vars(_dravone) if not n.startswith("__")]
    assert names[:3] == ["Atom", "Bond", "Document"]


def test_atom_docstrings():
    assert _dravone.Atom.symbol.__doc__.startswith("Element symbol, or the abbreviation (Boc, OMe")
    assert _dravone.Atom.y.__doc__.startswith("Points, y down")
