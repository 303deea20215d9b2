"""Output file names for batch runs, and files written whole or not at all."""
from __future__ import annotations

import contextlib
import os
import re
import signal
import string
import tempfile
import threading
from pathlib import Path
from typing import IO, Any, Dict, Iterator, List, Optional, Sequence, Set

# A name longer than this is cut: file systems refuse components over 255 bytes, and the
# template may add a prefix, a counter and a suffix around it.
MAX_NAME_CHARS = 80

_UNSAFE = re.compile(r"[^A-Za-z0-9_+-]+")
_FIELDS = {"index", "name", "file", "page"}
_UMASK = os.umask(0o022)
os.umask(_UMASK)


def safe_name(text: str) -> str:
    """``text`` as one file name component: runs of anything but letters, digits, ``_+-``
    become "_" (so no "..", no hidden file), no leading dash, at most MAX_NAME_CHARS."""
    name = _UNSAFE.sub("_", text).lstrip("-")[:MAX_NAME_CHARS].strip("_")
    return name


def check_template(template: str) -> Optional[str]:
    """Why a name template cannot be used, or None."""
    try:
        names = template_fields(template)
    except ValueError as exc:
        return f"bad name template {template!r}: {exc}"
    unknown = names - _FIELDS
    if unknown or "" in names:
        return f"bad name template {template!r}: fields are {{{'}, {'.join(sorted(_FIELDS))}}}"
    try:
        template.format(index=0, name="x", file="x", page=0)
    except (ValueError, KeyError, IndexError) as exc:
        return f"bad name template {template!r}: {exc}"
    return None


def template_fields(template: str) -> Set[str]:
    return {field.split(".")[0].split("[")[0].split("!")[0] for _, field, _, _ in string.Formatter().parse(template)
            if field is not None}


class Namer:
    """Output paths from a folder or a name template; no two records get the same path (a
    later one gets "-2", "-3", ... before its suffix), whatever their names.

    ``unique`` are groups of fields that together tell every output apart (the index when there
    is one input): when the template has every field of a group, the paths given are not
    remembered, so that memory stays flat for any number of records."""

    def __init__(self, output: str, suffix: str, default_template: str, unique: Sequence[Set[str]] = ()) -> None:
        if "{" in output:
            self.template = output
        else:
            self.template = os.path.join(output, default_template + "." + suffix)
        fields = template_fields(self.template)
        self._used: Optional[Set[str]] = None if any(group <= fields for group in unique) else set()

    def path(self, index: int, name: str, file: str, page: int = 0) -> str:
        values: Dict[str, object] = dict(index=index, name=safe_name(name) or "record",
                                          file=safe_name(file) or "input", page=page)
        path = os.path.normpath(self.template.format(**values))
        base, suffix = os.path.splitext(path)
        number = 1
        if self._used is None:
            return path
        while path in self._used:
            number += 1
            path = f"{base}-{number}{suffix}"
        self._used.add(path)
        return path


class AtomicFile:
    """A file written in pieces that appears at its path only on ``commit``; ``discard``
    removes what was written."""

    def __init__(self, path: str) -> None:
        self.path = path
        folder = os.path.dirname(path) or "."
        os.makedirs(folder, exist_ok=True)
        handle, self._temporary = tempfile.mkstemp(prefix="." + Path(path).name + ".", suffix=".part", dir=folder)
        self.stream: IO[bytes] = os.fdopen(handle, "wb")

    def write(self, content: bytes) -> None:
        self.stream.write(content)

    def commit(self) -> None:
        self.stream.close()
        os.chmod(self._temporary, 0o666 & ~_UMASK)  # as an ordinary new file, not mkstemp's 0600
        os.replace(self._temporary, self.path)

    def discard(self) -> None:
        self.stream.close()
        if os.path.exists(self._temporary):
            os.unlink(self._temporary)


@contextlib.contextmanager
def _interrupt_held() -> Iterator[None]:
    """Holds Ctrl-C back until the block is done: an interrupt between creating the temporary
    file and taking charge of it would leave it behind. The held interrupt is raised after."""
    # Signals reach only the main thread; a handler installed outside Python (None) could not
    # be put back, so it is left alone.
    if threading.current_thread() is not threading.main_thread() or signal.getsignal(signal.SIGINT) is None:
        yield
        return
    held: List[Any] = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: held.append(frame))
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)
        if held and callable(previous):
            previous(signal.SIGINT, held[0])


def write_atomic(path: str, content: bytes) -> None:
    """Write ``content`` to ``path`` whole or not at all, even when interrupted."""
    with _interrupt_held():
        file = AtomicFile(path)
        try:
            file.write(content)
            file.commit()
        except BaseException:
            file.discard()
            raise
