import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
MODULE_DIR = Path(os.environ.get("DRAVONE_MODULE_DIR", ROOT / "build"))
SHARED_DATA = ROOT.parent / "shared" / "data"

sys.path.insert(0, str(MODULE_DIR))
