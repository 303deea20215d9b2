"""Reading structure files record by record, streaming: one record in memory at a time."""
from __future__ import annotations

import gzip
import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import IO, Callable, Dict, Iterator, List, Optional, Tuple

import _dravone

# A record longer than these is refused (and skipped to its end) rather than held in memory:
# a structure of the largest size the engine reads takes a few thousand lines of 80 characters.
MAX_LINE_CHARS = 1 << 20
MAX_RECORD_LINES = 100_000

_SD_SUFFIXES = {".sdf", ".sd"}
_SMILES_SUFFIXES = {".smi", ".smiles", ".txt", ".csv"}
_INCHI_SUFFIXES = {".inchi"}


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


def _bounded_lines(stream: IO[str]) -> Iterator[Tuple[int, Optional[str]]]:
    """(line number from 1, text without its line break), or None as the text of a line longer
    than MAX_LINE_CHARS, which is read through but not kept."""
    number = 0
    while True:
        piece = stream.readline(MAX_LINE_CHARS)
        if not piece:
            return
        number += 1
        overlong = False
        while not piece.endswith("\n"):
            more = stream.readline(MAX_LINE_CHARS)
            if not more:
                break
            overlong, piece = True, more
        yield number, None if overlong else piece.rstrip("\r\n")


def split_sd_records(stream: IO[str]) -> Iterator[Tuple[int, Optional[List[str]]]]:
    """The records of an SD file as (first line number, lines), split at "$$$$" lines.

    The lines of a record are None when it is too long to hold (see MAX_RECORD_LINES and
    MAX_LINE_CHARS). A record's first line is its title even when blank; blank space after the
    last record is no record. This is the one place SD text is split into records.
    """
    start, lines, too_long = 1, [], False
    for number, text in _bounded_lines(stream):
        if text is not None and text.rstrip() == "$$$$":
            yield start, None if too_long else lines
            start, lines, too_long = number + 1, [], False
        elif text is None or len(lines) >= MAX_RECORD_LINES:
            too_long, lines = True, []
        elif not too_long:
            lines.append(text)
    if too_long or any(text.strip() for text in lines):
        yield start, None if too_long else lines


def _sd_parts(lines: List[str]) -> Tuple[str, Dict[str, str]]:
    """The MOL block (up to its "M  END" line) and the data items of an SD record's lines."""
    end = next((i for i, text in enumerate(lines) if text.startswith("M  END")), len(lines) - 1)
    fields: Dict[str, str] = {}
    name: Optional[str] = None
    values: List[str] = []
    for text in lines[end + 1 :] + [""]:
        if name is None:
            if text.startswith(">") and "<" in text and ">" in text[text.index("<") :]:
                name = text[text.index("<") + 1 : text.index(">", text.index("<"))]
        elif text.strip():
            values.append(text)
        else:
            fields[name] = "\n".join(values)
            name, values = None, []
    return "\n".join(lines[: end + 1]) + "\n", fields


def _error(line: int, index: int, name: str, reason: str) -> str:
    named = f" '{name}'" if name else ""
    return f"line {line}, record {index}{named}: {reason}"


def _read_one(read: Callable[[str], _dravone.Document], text: str) -> Tuple[Optional[_dravone.Document], Optional[str]]:
    try:
        return read(text), None
    except (ValueError, MemoryError) as exc:
        return None, str(exc) or type(exc).__name__


def _sd_records(stream: IO[str]) -> Iterator[Record]:
    for index, (start, lines) in enumerate(split_sd_records(stream)):
        if lines is None:
            reason = f"record longer than {MAX_RECORD_LINES:,} lines or a line over {MAX_LINE_CHARS:,} characters"
            yield Record(index, "", {}, None, _error(start, index, "", reason), start)
            continue
        block, fields = _sd_parts(lines)
        name = lines[0].strip() if lines else ""
        doc, reason = _read_one(_dravone.from_molblock, block)
        error = None if reason is None else _error(start, index, name, reason)
        yield Record(index, name, fields, doc, error, start)


def _list_records(stream: IO[str], read: Callable[[str], _dravone.Document]) -> Iterator[Record]:
    """One record per line that is neither blank nor a "#" comment: the first field is the
    structure, the rest of the line its name."""
    index = 0
    for number, text in _bounded_lines(stream):
        if text is not None and (not text.strip() or text.lstrip().startswith("#")):
            continue
        if text is None:
            yield Record(index, "", {}, None, _error(number, index, "", f"line over {MAX_LINE_CHARS:,} characters"), number)
        else:
            parts = text.strip().split(None, 1)
            name = parts[1].strip() if len(parts) > 1 else ""
            doc, reason = _read_one(read, parts[0])
            error = None if reason is None else _error(number, index, name, reason)
            yield Record(index, name, {}, doc, error, number)
        index += 1


def _single_record(path: str) -> Iterator[Record]:
    name = Path(path).stem
    if Path(path).suffix.lower() == ".mol":
        with open(path, encoding="utf-8", errors="replace") as stream:
            name = stream.readline(MAX_LINE_CHARS).strip() or name
    doc, reason = _read_one(_dravone.read, path)
    yield Record(0, name, {}, doc, None if reason is None else _error(1, 0, name, reason), 1)


def _open_text(path: str) -> IO[str]:
    if path.lower().endswith(".gz"):
        return gzip.open(path, "rt", encoding="utf-8", errors="replace")
    return open(path, encoding="utf-8", errors="replace")


def read_records(path: "os.PathLike[str] | str") -> Iterator[Record]:
    """Yield one Record per record of a structure file, in file order, never stopping at a bad
    record (its Record has ``document`` None and ``error`` set).

    SD files (.sdf, .sd), SMILES lists (.smi, .smiles, .txt, .csv: structure, then an optional
    name) and InChI lists (.inchi) are read a record at a time, so memory stays constant for any
    file size; any of them may be gzip-compressed (.gz). Any other file (.mol, .rxn, .cdxml,
    .drav, our .svg and .png) is one record. Raises FileNotFoundError, IsADirectoryError or
    PermissionError at once when the file cannot be opened.
    """
    text = os.fspath(path)
    if not isinstance(text, str):
        raise TypeError("a path must be str or os.PathLike giving str")
    stream = _open_text(text)  # raises the OSError of a missing or unreadable file now
    suffix = Path(text[:-3] if text.lower().endswith(".gz") else text).suffix.lower()
    if suffix in _SD_SUFFIXES:
        records = _sd_records(stream)
    elif suffix in _SMILES_SUFFIXES:
        records = _list_records(stream, _dravone.from_smiles)
    elif suffix in _INCHI_SUFFIXES:
        records = _list_records(stream, _dravone.from_inchi)
    else:
        stream.close()
        return _single_record(text)
    return _closing(stream, records)


def _closing(stream: IO[str], records: Iterator[Record]) -> Iterator[Record]:
    with stream:
        yield from records
