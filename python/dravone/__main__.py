"""``python3 -m dravone``: the ``dravone`` command."""
import sys

from .cli import main

if __name__ == "__main__":
    sys.exit(main())
