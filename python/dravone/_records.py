"""Reading structure files record by record, streaming: one record in memory at a time."""
from __future__ import annotations

import collections
import concurrent.futures
import functools
import itertools
import os
import threading
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any, Callable, Deque, Dict, Iterator, List, Optional, Tuple

import _dravone

# A record split from its file but not read: (kind, index, first line, payload). The payload
# of a record the engine split is (text or None when too long to hold, name, [(field, value)],
# the record's text as it stood).
RawRecord = Tuple[str, int, int, Any]

_RECORD_KINDS = ("sd", "smiles", "inchi")
_SUFFIX_KINDS = {
    ".sdf": "sd", ".sd": "sd",
    ".smi": "smiles", ".smiles": "smiles", ".txt": "smiles", ".csv": "smiles",
    ".inchi": "inchi",
}
# A MOL file's title is its first line; a longer one is cut here when it names the record.
_TITLE_CHARS = 1 << 16


@dataclass(frozen=True)
class Record:
    """One record of a structure file.

    ``index`` counts records from 0 in file order; ``line`` is the file line (from 1) where the
    record starts; ``name`` is its title (an SD record's first line, a list line's second
    field); ``fields`` holds an SD record's data items; ``document`` is the drawing, or None
    when the record could not be read, and ``error`` then says why (with the line number).
    """

    index: int
    name: str
    fields: Dict[str, str] = field(default_factory=dict)
    document: Optional[_dravone.Document] = None
    error: Optional[str] = None
    line: int = 1


def _error(line: int, index: int, name: str, reason: str) -> str:
    named = f" '{name}'" if name else ""
    return f"line {line}, record {index}{named}: {reason}"


def _read_one(read: Callable[[str], _dravone.Document], text: str) -> Tuple[Optional[_dravone.Document], Optional[str]]:
    try:
        return read(text), None
    except (ValueError, MemoryError) as exc:
        return None, str(exc) or type(exc).__name__


_LIST_READERS: Dict[str, Callable[[str], _dravone.Document]] = {
    "smiles": _dravone.from_smiles,
    "inchi": _dravone.from_inchi,
}


def _split_record(kind: str, index: int, start: int, payload: Tuple[Optional[str], str, List[Tuple[str, str]], str]) -> Record:
    """A record the engine's reader split from an SD file or a list: an SD record is read as
    the engine reads SD files, a list entry as ``from_smiles`` or ``from_inchi`` reads it."""
    text, name, fields, _ = payload
    if kind == "sd" or text is None:
        doc, error = _dravone.read_record(format=kind, text=text, line=start)
        prefix = f"line {start}: "
        reason = None if error is None else error[len(prefix):] if error.startswith(prefix) else error
    else:
        doc, reason = _read_one(_LIST_READERS[kind], text)
    error = None if reason is None else _error(start, index, name, reason)
    return Record(index, name, dict(fields), doc, error, start)


def _file_name(path: str) -> str:
    """A whole file's record name: a MOL file's title line, else the file name's stem."""
    name = Path(path).stem
    if Path(path).suffix.lower() == ".mol":
        try:
            with open(path, encoding="utf-8", errors="replace") as stream:
                name = stream.readline(_TITLE_CHARS).strip() or name
        except OSError:
            pass
    return name


def _single_record(path: str) -> Record:
    name = _file_name(path)
    doc, reason = _read_one(_dravone.read, path)
    return Record(0, name, {}, doc, None if reason is None else _error(1, 0, name, reason), 1)


def parse_record(raw: RawRecord) -> Record:
    """The Record of a raw record from ``raw_records``; done apart from the splitting so that
    the reading can run in another process or on another machine."""
    kind, index, start, payload = raw
    if kind in _RECORD_KINDS:
        return _split_record(kind, index, start, payload)
    if kind == "file":
        return _single_record(payload)
    if kind == "drav":  # a record read before, its document carried as .drav text
        name, fields, text = payload
        return Record(index, name, fields, _dravone.from_json(text), None, start)
    name, fields, error = payload  # "failed": a record that could not be read before
    return Record(index, name, fields, None, error, start)


def raw_name(raw: RawRecord) -> str:
    """The name the Record of a raw record will have, found without reading the structure."""
    kind, _, _, payload = raw
    if kind == "file":
        return _file_name(payload)
    return str(payload[1] if kind in _RECORD_KINDS else payload[0])


def raw_text(raw: RawRecord) -> Optional[str]:
    """The text of a raw record as it stood in its file (an SD record without its "$$$$"
    line), or None for a whole file or a record too long to hold."""
    kind, _, _, payload = raw
    if kind not in _RECORD_KINDS or payload[0] is None:
        return None
    return str(payload[3])


def _record_kind(path: str) -> Optional[str]:
    """"sd", "smiles" or "inchi" by the suffix (before any ".gz"), or None for a whole file."""
    suffix = Path(path[:-3] if path.lower().endswith(".gz") else path).suffix.lower()
    return _SUFFIX_KINDS.get(suffix)


def raw_records(path: "os.PathLike[str] | str") -> Iterator[RawRecord]:
    """The records of a structure file, split by the engine but not yet read, as small picklable
    tuples (kind, index, first line, payload): ``parse_record`` turns one into its Record.
    Streams like ``read_records`` and raises the same errors at once."""
    text = os.fspath(path)
    if not isinstance(text, str):
        raise TypeError("a path must be str or os.PathLike giving str")
    kind = _record_kind(text)
    if kind is None:
        with open(text, "rb"):  # raises the OSError of a missing or unreadable file now
            pass
        return iter([("file", 0, 1, text)])
    reader = _dravone.RecordReader(path=text, format=kind, compressed=text.lower().endswith(".gz"))
    # A map, not a generator: threads sharing it each take whole records (the reader holds a lock).
    return map(functools.partial(_raw_split_record, kind), reader)


def _raw_split_record(kind: str, split: Tuple[int, int, Optional[str], str, List[Tuple[str, str]], str]) -> RawRecord:
    index, line, text, name, fields, source = split
    return (kind, index, line, (text, name.strip(), fields, source))


def count_records(path: str) -> int:
    """How many records a file holds, found by splitting it without reading any structure."""
    return sum(1 for _ in raw_records(path)) if _record_kind(path) else 1


def read_records(path: "os.PathLike[str] | str", *, workers: Optional[int] = None) -> Iterator[Record]:
    """Yield one Record per record of a structure file, in file order, never stopping at a bad
    record (its Record has ``document`` None and ``error`` set).

    SD files (.sdf, .sd), SMILES lists (.smi, .smiles, .txt, .csv: structure, then an optional
    name) and InChI lists (.inchi) are split by the engine a record at a time, so memory stays
    constant for any file size; any of them may be gzip-compressed (.gz). Any other file (.mol,
    .rxn, .cdxml, .drav, our .svg and .png) is one record. Raises FileNotFoundError,
    IsADirectoryError or PermissionError at once when the file cannot be opened, and ValueError
    at the end of compressed data that is damaged or cut off.

    The next records are read ahead on ``workers`` threads (default: every core), a few batches
    at most, while the caller works on the ones given; ``workers=1`` reads each record when it
    is asked for.
    """
    raws = raw_records(path)
    count = cores() if workers is None else workers
    if count < 1:
        raise ValueError("workers must be at least 1")
    if count == 1:
        return map(parse_record, raws)
    return _ReadAhead(raws, count)


# Records read together by one worker, and how many such batches are read ahead per worker:
# enough to keep every core at work, few enough that memory stays small.
_BATCH = 8
_BATCHES_AHEAD = 2


def cores() -> int:
    """The cores this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def _parse_batch(batch: List[RawRecord]) -> List[Record]:
    return [parse_record(raw) for raw in batch]


class _ReadAhead:
    """The Records of `raws` in order, read in batches on `workers` threads (the engine releases
    the interpreter while it reads), at most a few batches ahead of the caller. Threads sharing
    it each take whole records. An error of the splitting itself (damaged compressed data) is
    raised after every record before it has been given."""

    def __init__(self, raws: Iterator[RawRecord], workers: int) -> None:
        self._raws = raws
        self._ahead = workers * _BATCHES_AHEAD
        self._pool: Optional[concurrent.futures.ThreadPoolExecutor] = (
            concurrent.futures.ThreadPoolExecutor(max_workers=workers, thread_name_prefix="dravone-read"))
        self._pending: Deque["concurrent.futures.Future[List[Record]]"] = collections.deque()
        self._ready: Deque[Record] = collections.deque()
        self._failure: Optional[BaseException] = None
        self._split = True  # whether `raws` may give more
        self._lock = threading.Lock()

    def __iter__(self) -> "_ReadAhead":
        return self

    def __next__(self) -> Record:
        with self._lock:
            while not self._ready:
                self._submit()
                if not self._pending:
                    self._close()
                    failure, self._failure = self._failure, None
                    if failure is not None:
                        raise failure
                    raise StopIteration
                self._ready.extend(self._pending.popleft().result())
            self._submit()
            return self._ready.popleft()

    def _submit(self) -> None:
        """Hands batches to the workers until enough are read ahead or the file ends."""
        while self._split and self._pool is not None and len(self._pending) < self._ahead:
            batch: List[RawRecord] = []
            try:
                batch.extend(itertools.islice(self._raws, _BATCH))
            except Exception as exc:  # raised where the caller reaches it, after the records before it
                self._failure = exc
            if batch:
                self._pending.append(self._pool.submit(_parse_batch, batch))
            if len(batch) < _BATCH:
                self._split = False

    def _close(self) -> None:
        if self._pool is not None:
            self._pool.shutdown(wait=False, cancel_futures=True)
            self._pool = None

    def __del__(self) -> None:
        self._close()
