#!/usr/bin/env bash
# Installs the package the two ways a user would, each into a fresh virtual environment that
# sees Debian's packages (--system-site-packages; nothing else is reachable): `pip install .`,
# and a wheel from `pip wheel .` installed on its own. Each is then imported from outside the
# source folder and used once. Both use the development build in build/, so after
# ./scripts/build.sh they only copy the compiled module.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { # venv folder
  (cd "$work" && "$1/bin/python" - <<'PY'
import os, tempfile
import dravone
assert os.path.dirname(dravone.__file__).startswith(os.environ["VIRTUAL_ENV_CHECK"]), dravone.__file__
doc = dravone.from_smiles("C[C@H](N)C(=O)O")
assert doc.to_png(width=300, height=300)[:4] == b"\x89PNG"
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "a.sdf")
    with open(path, "w") as stream:
        stream.write(doc.to_molblock() + "$$$$\n")
    assert [r.document.to_smiles() for r in dravone.read_records(path)] == ["C[C@H](N)C(=O)O"]
here = os.path.dirname(dravone.__file__)
assert os.path.exists(os.path.join(here, "py.typed")) and os.path.exists(os.path.join(here, "__init__.pyi"))
print("installed and working:", here)
PY
  )
  # The console command is installed beside the package.
  printf 'CCO ethanol\n' > "$work/one.smi"
  "$1/bin/dravone" info --jobs 1 "$work/one.smi" | grep -q LFQSCWFLJHTTHZ-UHFFFAOYSA-N
}

/usr/bin/python3 -m venv --system-site-packages "$work/pip"
"$work/pip/bin/python" -m pip install --quiet --no-build-isolation "$root"
VIRTUAL_ENV_CHECK="$work/pip" check "$work/pip"

/usr/bin/python3 -m pip wheel --quiet --no-build-isolation --no-deps -w "$work/wheels" "$root"
/usr/bin/python3 -m venv --system-site-packages "$work/wheel"
"$work/wheel/bin/python" -m pip install --quiet --no-deps "$work"/wheels/dravone-*.whl
VIRTUAL_ENV_CHECK="$work/wheel" check "$work/wheel"
