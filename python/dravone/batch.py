"""Drawing, converting and describing many records at once: in this process, in worker
processes on every core, or on a Dask distributed cluster.

Records travel in chunks. Each chunk is a list of raw records (``raw_records``), read and
processed where it runs; its results come back in order, and only a few chunks are in flight at
a time, so memory stays flat for any input size and the output does not depend on the number of
workers.
"""
from __future__ import annotations

import collections
import multiprocessing
import os
import signal
import tempfile
from dataclasses import dataclass, field
from typing import Any, Callable, Deque, Dict, Iterable, Iterator, List, Optional, Tuple

import _dravone

from ._records import RawRecord, Record, _error, parse_record, raw_text

# Records per chunk: large enough that sending a chunk costs little beside drawing it, small
# enough that every worker gets work on a short input.
CHUNK_SIZE = 32

PICTURE_FORMATS = ("svg", "png", "pdf")
# Formats written one file per record, and formats written as one file of every record.
RECORD_FILE_FORMATS = ("drav", "mol", "rxn")
LIST_FILE_FORMATS = ("sdf", "smi", "inchi")


@dataclass
class Result:
    """What became of one record: ``payload`` is the file content (bytes) or the info row
    (dict), or None with ``error`` saying why; ``source`` is the record's text in its file, for
    writing the failures out for a second try."""

    index: int
    name: str
    fields: Dict[str, str] = field(default_factory=dict)
    payload: Any = None
    error: Optional[str] = None
    source: Optional[str] = None


def _picture(doc: _dravone.Document, fmt: str, options: Dict[str, Any]) -> bytes:
    if fmt == "svg":
        return doc.to_svg(**options).encode("utf-8")
    if fmt == "png":
        return doc.to_png(**options)
    return doc.to_pdf(**options)


def _saved(doc: _dravone.Document, fmt: str) -> bytes:
    """The content ``Document.save`` writes for the format."""
    if fmt == "drav":
        return doc.to_json().encode("utf-8")
    with tempfile.TemporaryDirectory(prefix="dravone-") as folder:
        path = os.path.join(folder, "record." + fmt)
        doc.save(path)
        with open(path, "rb") as stream:
            return stream.read()


def _smiles(doc: _dravone.Document) -> str:
    return doc.to_smiles() if doc.to_reaction_smiles() == "" else doc.to_reaction_smiles()


def _list_entry(record: Record, fmt: str) -> bytes:
    doc = record.document
    if fmt == "sdf":
        block = doc.to_molblock()
        lines = block.split("\n")
        lines[0] = record.name
        items = "".join(f">  <{key}>\n{value}\n\n" for key, value in record.fields.items())
        return ("\n".join(lines).rstrip("\n") + "\n" + items + "$$$$\n").encode("utf-8")
    text = _smiles(doc) if fmt == "smi" else doc.to_inchi()
    if not text:
        raise ValueError(f"no {'SMILES' if fmt == 'smi' else 'InChI'} for this drawing")
    return (text + (" " + record.name if record.name else "") + "\n").encode("utf-8")


def _inchikey(doc: _dravone.Document) -> str:
    """The InChIKey, or "" for a structure beyond the InChI library's atoms: the rest of the
    record's information still stands."""
    try:
        return doc.to_inchikey()
    except ValueError:
        return ""


def _info(record: Record) -> Dict[str, Any]:
    doc = record.document
    return {
        "smiles": _smiles(doc),
        "formula": doc.formula,
        "mass": round(doc.mw, 4),
        "inchikey": _inchikey(doc),
    }


def legend_of(name: str, fields: Dict[str, str], legend_field: str) -> str:
    """The legend a record shows: its name for "name", else its data field (empty when it has
    none)."""
    return name if legend_field == "name" else fields.get(legend_field, "")


@dataclass(frozen=True)
class Task:
    """What to do with every record: ``action`` is "draw", "convert", "grid-read" (the
    documents, for grid pages) or "info"; ``fmt`` the output format; ``options`` the picture
    keywords of ``Document.to_svg``; ``legend_field`` the record field (or "name") shown
    under each drawing."""

    action: str
    fmt: str = "svg"
    options: Dict[str, Any] = field(default_factory=dict)
    legend_field: Optional[str] = None

    def apply(self, record: Record) -> Any:
        doc = record.document
        if self.action == "info":
            return _info(record)
        if self.action == "grid-read":
            return doc
        if self.action == "convert":
            return _list_entry(record, self.fmt) if self.fmt in LIST_FILE_FORMATS else _saved(doc, self.fmt)
        options = dict(self.options)
        if self.legend_field is not None:
            options["legend"] = legend_of(record.name, record.fields, self.legend_field)
        return _picture(doc, self.fmt, options)


def run_chunk(task: Task, chunk: List[RawRecord]) -> List[Result]:
    """Read and process a chunk of raw records; never raises for a bad record."""
    results = []
    for raw in chunk:
        record = parse_record(raw)
        result = Result(record.index, record.name, record.fields, error=record.error)
        if record.document is not None:
            try:
                result.payload = task.apply(record)
            except (ValueError, RuntimeError, TypeError, OSError, MemoryError) as exc:
                result.error = _error(record.line, record.index, record.name, str(exc) or type(exc).__name__)
        if result.error is not None:
            result.source = raw_text(raw)
        results.append(result)
    return results


def chunks(raws: Iterable[RawRecord], size: int = CHUNK_SIZE) -> Iterator[List[RawRecord]]:
    chunk: List[RawRecord] = []
    for raw in raws:
        chunk.append(raw)
        if len(chunk) >= size:
            yield chunk
            chunk = []
    if chunk:
        yield chunk


def _ignore_interrupt() -> None:
    # Ctrl-C reaches every process of the terminal's group; the main process alone handles it
    # and stops the workers, so that none prints a traceback.
    signal.signal(signal.SIGINT, signal.SIG_IGN)


def _in_order(submit: Callable[[List[RawRecord]], Any], wait: Callable[[Any], List[Result]],
              parts: Iterable[List[RawRecord]], in_flight: int) -> Iterator[Result]:
    """The results of every part in order, with at most ``in_flight`` parts submitted and
    not yet collected."""
    pending: Deque[Any] = collections.deque()
    for part in parts:
        pending.append(submit(part))
        while len(pending) >= in_flight:
            yield from wait(pending.popleft())
    while pending:
        yield from wait(pending.popleft())


class Runner:
    """Runs a task over raw records in order: here (``jobs`` 1), in ``jobs`` worker processes,
    or on a Dask ``client``. Use as a context manager; leaving it by an exception (Ctrl-C)
    ends the workers at once."""

    def __init__(self, jobs: int = 1, client: Any = None, chunk_size: int = CHUNK_SIZE) -> None:
        self.jobs = max(1, jobs)
        self.client = client
        self.chunk_size = chunk_size
        self._pool: Any = None

    def __enter__(self) -> "Runner":
        if self.client is None and self.jobs > 1:
            # Workers are started afresh rather than forked: the engine keeps threads that a
            # fork would copy in an unknown state.
            context = multiprocessing.get_context("spawn")
            self._pool = context.Pool(self.jobs, initializer=_ignore_interrupt)
        return self

    def __exit__(self, *exc: Any) -> None:
        if self._pool is not None:
            if exc[0] is None:
                self._pool.close()
            else:
                self._pool.terminate()
            self._pool.join()
            self._pool = None

    def run(self, task: Task, raws: Iterable[RawRecord]) -> Iterator[Result]:
        parts = chunks(raws, self.chunk_size)
        if self.client is not None:
            workers = max(1, len(self.client.scheduler_info().get("workers", {})))
            return _in_order(lambda part: self.client.submit(run_chunk, task, part, pure=False),
                             lambda future: future.result(), parts, 2 * workers + 1)
        if self._pool is not None:
            return _in_order(lambda part: self._pool.apply_async(run_chunk, (task, part)),
                             lambda result: result.get(), parts, 2 * self.jobs + 1)
        return (result for part in parts for result in run_chunk(task, part))


def _as_raw(record: Record) -> RawRecord:
    """A record already read, as a raw record carrying its document in .drav text."""
    if record.document is None:
        return ("failed", record.index, record.line, (record.name, record.fields, record.error))
    return ("drav", record.index, record.line, (record.name, record.fields, record.document.to_json()))


def draw_records(records: Iterable[Record], format: str = "svg", *, client: Any = None, jobs: int = 1,
                 legend_field: Optional[str] = None, **options: Any) -> Iterator[Tuple[Record, Optional[bytes], Optional[str]]]:
    """Draw records (from ``read_records``) and yield (record, picture bytes or None, error or
    None) in input order. ``format`` is "svg", "png" or "pdf"; ``options`` are the picture
    keywords of ``Document.to_svg``; ``legend_field`` names a data field (or "name") shown
    under each drawing. The work runs on a Dask distributed ``client`` when given (its workers
    need only this package installed), else in ``jobs`` worker processes."""
    if format not in PICTURE_FORMATS:
        raise ValueError(f"format must be one of {', '.join(PICTURE_FORMATS)}, not {format!r}")
    task = Task("draw", format, options, legend_field)
    kept: Deque[Record] = collections.deque()

    def remembered() -> Iterator[RawRecord]:
        for record in records:
            kept.append(record)
            yield _as_raw(record)

    with Runner(jobs, client) as runner:
        for result in runner.run(task, remembered()):
            yield kept.popleft(), result.payload, result.error
