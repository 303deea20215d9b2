"""Reading structure files record by record, streaming: one record in memory at a time."""
from __future__ import annotations

import gzip
import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import IO, Any, Callable, Dict, Iterator, List, Optional, Tuple

import _dravone

# A record longer than these is refused (and skipped to its end) rather than held in memory:
# a structure of the largest size the engine reads takes a few thousand lines of 80 characters.
MAX_LINE_CHARS = 1 << 20
MAX_RECORD_LINES = 100_000

_SD_SUFFIXES = {".sdf", ".sd"}
_SMILES_SUFFIXES = {".smi", ".smiles", ".txt", ".csv"}
_INCHI_SUFFIXES = {".inchi"}

# A record split from its file but not read: (kind, index, first line, text or lines).
RawRecord = Tuple[str, int, int, Any]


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


def _sd_record(index: int, start: int, lines: Optional[List[str]]) -> Record:
    if lines is None:
        reason = f"record longer than {MAX_RECORD_LINES:,} lines or a line over {MAX_LINE_CHARS:,} characters"
        return Record(index, "", {}, None, _error(start, index, "", reason), start)
    block, fields = _sd_parts(lines)
    name = lines[0].strip() if lines else ""
    doc, reason = _read_one(_dravone.from_molblock, block)
    error = None if reason is None else _error(start, index, name, reason)
    return Record(index, name, fields, doc, error, start)


def _raw_sd(stream: IO[str]) -> Iterator[RawRecord]:
    for index, (start, lines) in enumerate(split_sd_records(stream)):
        yield ("sd", index, start, lines)


_LIST_READERS: Dict[str, Callable[[str], _dravone.Document]] = {
    "smiles": _dravone.from_smiles,
    "inchi": _dravone.from_inchi,
}


def _list_record(index: int, number: int, text: Optional[str], kind: str) -> Record:
    if text is None:
        return Record(index, "", {}, None, _error(number, index, "", f"line over {MAX_LINE_CHARS:,} characters"), number)
    parts = text.strip().split(None, 1)
    name = parts[1].strip() if len(parts) > 1 else ""
    doc, reason = _read_one(_LIST_READERS[kind], parts[0])
    error = None if reason is None else _error(number, index, name, reason)
    return Record(index, name, {}, doc, error, number)


def _raw_list(stream: IO[str], kind: str) -> Iterator[RawRecord]:
    """One record per line that is neither blank nor a "#" comment: the first field is the
    structure, the rest of the line its name."""
    index = 0
    for number, text in _bounded_lines(stream):
        if text is not None and (not text.strip() or text.lstrip().startswith("#")):
            continue
        yield (kind, index, number, text)
        index += 1


def _file_name(path: str) -> str:
    """A whole file's record name: a MOL file's title line, else the file name's stem."""
    name = Path(path).stem
    if Path(path).suffix.lower() == ".mol":
        try:
            with open(path, encoding="utf-8", errors="replace") as stream:
                name = stream.readline(MAX_LINE_CHARS).strip() or name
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
    if kind == "sd":
        return _sd_record(index, start, payload)
    if kind == "file":
        return _single_record(payload)
    if kind == "drav":  # a record read before, its document carried as .drav text
        name, fields, text = payload
        return Record(index, name, fields, _dravone.from_json(text), None, start)
    if kind == "failed":
        name, fields, error = payload
        return Record(index, name, fields, None, error, start)
    return _list_record(index, start, payload, kind)


def raw_name(raw: RawRecord) -> str:
    """The name the Record of a raw record will have, found without reading the structure."""
    kind, _, _, payload = raw
    if kind == "file":
        return _file_name(payload)
    if kind in ("drav", "failed"):
        return payload[0]
    if payload is None:
        return ""
    if kind == "sd":
        return payload[0].strip() if payload else ""
    parts = payload.strip().split(None, 1)
    return parts[1].strip() if len(parts) > 1 else ""


def raw_text(raw: RawRecord) -> Optional[str]:
    """The text of a raw record as it stood in its file (an SD record without its "$$$$"
    line), or None for a whole file or a record too long to hold."""
    kind, _, _, payload = raw
    if kind not in ("sd", *_LIST_READERS) or payload is None:
        return None
    return "\n".join(payload) if kind == "sd" else payload


def _open_text(path: str) -> IO[str]:
    if path.lower().endswith(".gz"):
        return gzip.open(path, "rt", encoding="utf-8", errors="replace")
    return open(path, encoding="utf-8", errors="replace")


def raw_records(path: "os.PathLike[str] | str") -> Iterator[RawRecord]:
    """The records of a structure file, split but not yet read, as small picklable tuples
    (kind, index, first line, text): ``parse_record`` turns one into its Record. Streams like
    ``read_records`` and raises the same errors at once."""
    text = os.fspath(path)
    if not isinstance(text, str):
        raise TypeError("a path must be str or os.PathLike giving str")
    stream = _open_text(text)  # raises the OSError of a missing or unreadable file now
    suffix = Path(text[:-3] if text.lower().endswith(".gz") else text).suffix.lower()
    if suffix in _SD_SUFFIXES:
        records = _raw_sd(stream)
    elif suffix in _SMILES_SUFFIXES:
        records = _raw_list(stream, "smiles")
    elif suffix in _INCHI_SUFFIXES:
        records = _raw_list(stream, "inchi")
    else:
        stream.close()
        return iter([("file", 0, 1, text)])
    return _closing(stream, records)


def read_records(path: "os.PathLike[str] | str") -> Iterator[Record]:
    """Yield one Record per record of a structure file, in file order, never stopping at a bad
    record (its Record has ``document`` None and ``error`` set).

    SD files (.sdf, .sd), SMILES lists (.smi, .smiles, .txt, .csv: structure, then an optional
    name) and InChI lists (.inchi) are read a record at a time, so memory stays constant for any
    file size; any of them may be gzip-compressed (.gz). Any other file (.mol, .rxn, .cdxml,
    .drav, our .svg and .png) is one record. Raises FileNotFoundError, IsADirectoryError or
    PermissionError at once when the file cannot be opened.
    """
    return map(parse_record, raw_records(path))


def _closing(stream: IO[str], records: Iterator[RawRecord]) -> Iterator[RawRecord]:
    with stream:
        yield from records
