"""The ``dravone`` command: draw, convert and describe the records of structure files.

Exit status: 0 when every record succeeded, 1 when some failed (each reported on stderr with
its file, line, index, name and reason, then a count) or an output could not be written, 2 for
bad usage, 130 when interrupted (Ctrl-C); an interrupted run leaves no part-written file.
"""
from __future__ import annotations

import argparse
import collections
import csv
import io
import json
import os
import sys
import unicodedata
from pathlib import Path
from typing import Any, Deque, Dict, Iterator, List, Optional, Sequence, Set, Tuple

from . import batch
from ._output import AtomicFile, Namer, check_template, write_atomic
from ._records import RawRecord, count_records, cores, raw_name, raw_records

USAGE, FAILED, INTERRUPTED = 2, 1, 130


def _shown(text: str) -> str:
    """The text as a terminal should show it: control and format characters (an escape
    sequence in a record's title, a tab, a right-to-left override) written as Python escapes,
    so that what a file holds can neither drive the terminal nor disguise itself."""
    return "".join(
        char.encode("unicode_escape").decode("ascii") if unicodedata.category(char) in ("Cc", "Cf") else char
        for char in text
    )


class UsageError(Exception):
    """Bad usage: reported in one line, exit status 2."""


class OutputError(Exception):
    """An output that cannot be written: reported in one line, exit status 1."""


def _size(text: str) -> Tuple[int, int]:
    try:
        width, height = (int(part) for part in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError(f"size must be WIDTHxHEIGHT in pixels, e.g. 300x300, not {text!r}")
    if not (1 <= width <= 20000 and 1 <= height <= 20000):
        raise argparse.ArgumentTypeError(f"size must be 1 to 20000 pixels each way, not {text!r}")
    return width, height


def _positive(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be a whole number of at least 1, not {text!r}")
    return value


class Session:
    """One run over the inputs: counts, failure reports, the failures file and the progress
    bar, and the runner doing the work."""

    def __init__(self, args: argparse.Namespace) -> None:
        self.args = args
        self.done = 0
        self.failed = 0
        self.skipped = 0
        self._errors_file: Optional[AtomicFile] = None
        self._bar: Any = None
        self._client: Any = None

    # -- the work -------------------------------------------------------------------------

    def runner(self) -> batch.Runner:
        if self.args.cluster:
            try:
                from distributed import Client
            except ImportError:
                raise UsageError("--cluster needs Dask distributed (Debian: python3-distributed)")
            try:
                self._client = Client(self.args.cluster, timeout="10s")
            except (OSError, TimeoutError) as exc:
                raise OutputError(f"cannot reach the cluster at {self.args.cluster}: {exc}")
        return batch.Runner(self.args.jobs, self._client)

    def raws(self, paths: Sequence[str]) -> Iterator[Tuple[str, RawRecord]]:
        """(input path, raw record) for every record of every input; an input that cannot be
        read is reported and counted as one failure."""
        for path in paths:
            try:
                for raw in raw_records(path):
                    yield path, raw
            except (OSError, ValueError) as exc:
                self.fail(path, f"cannot read: {getattr(exc, 'strerror', None) or exc}", None)

    def results(self, runner: batch.Runner, task: batch.Task,
                items: Iterator[Tuple[str, RawRecord, Any]]) -> Iterator[Tuple[str, Any, batch.Result]]:
        """(input path, what the caller attached, result) for every item, in input order."""
        kept: Deque[Tuple[str, Any]] = collections.deque()

        def raws() -> Iterator[RawRecord]:
            for path, raw, extra in items:
                kept.append((path, extra))
                yield raw

        for result in runner.run(task, raws()):
            path, extra = kept.popleft()
            if result.error is not None:
                self.fail(path, result.error, result.source)
            else:
                self.done += 1
            self.tick()
            yield path, extra, result

    # -- reporting ------------------------------------------------------------------------

    def fail(self, path: str, reason: str, source: Optional[str]) -> None:
        self.failed += 1
        message = _shown(f"{path}: {reason}")
        if self._bar is not None:
            self._bar.write(message, file=sys.stderr)
        else:
            print(message, file=sys.stderr)
        if source is not None and self._errors_file is not None:
            entry = source + ("\n$$$$\n" if "\n" in source else "\n")
            self._errors_file.write(entry.encode("utf-8"))

    def open_errors(self) -> None:
        """The failures file is written on every run (empty when nothing failed), so that
        one from an earlier run is never taken for this run's."""
        if self.args.errors:
            try:
                self._errors_file = AtomicFile(self.args.errors)
            except OSError as exc:
                raise OutputError(f"cannot write {self.args.errors}: {exc.strerror or exc}")

    def start_progress(self, paths: Sequence[str]) -> None:
        if self.args.quiet or not sys.stderr.isatty():
            return
        try:
            from tqdm import tqdm
        except ImportError:
            return
        self._bar = tqdm(total=sum(_count_records(path) for path in paths) or None, unit=" records",
                         file=sys.stderr, dynamic_ncols=True)

    def tick(self) -> None:
        if self._bar is not None:
            self._bar.update(1)

    def finish(self, completed: bool) -> None:
        if self._bar is not None:
            self._bar.close()
        if self._errors_file is not None:
            (self._errors_file.commit if completed else self._errors_file.discard)()
        if self._client is not None:
            self._client.close()

    def status(self) -> int:
        if self.failed:
            total = self.done + self.failed
            print(f"dravone: {self.failed} of {total} records failed", file=sys.stderr)
            return FAILED
        return 0


def _count_records(path: str) -> int:
    """How many records an input holds, by splitting it (for the progress bar's time left)."""
    try:
        return count_records(path)
    except (OSError, ValueError):
        return 0


def _default_template(paths: Sequence[str]) -> str:
    return "{index:05d}-{name}" if len(paths) == 1 else "{file}-{index:05d}-{name}"


def _namer(args: argparse.Namespace, fmt: str, template: str, unique: Sequence[Set[str]] = ()) -> Namer:
    """The namer of the outputs; ``unique``: groups of fields that tell every output apart."""
    if "{" in args.output:
        problem = check_template(args.output)
        if problem:
            raise UsageError(problem)
    return Namer(args.output, fmt, template, unique)


def _stem(path: str) -> str:
    return Path(path).name.split(".")[0]


def _record_keys(paths: Sequence[str]) -> List[Set[str]]:
    """The index tells records apart within one input; with the file's name, across inputs
    whose names differ."""
    if len(paths) == 1:
        return [{"index"}]
    stems = [_stem(path) for path in paths]
    return [{"index", "file"}] if len(set(stems)) == len(stems) else []


def _output_format(output: str, chosen: Optional[str], allowed: Sequence[str], default: str) -> str:
    """The format: the name template's suffix, else ``chosen``, else ``default``."""
    if "{" in output:
        suffix = Path(output).suffix.lower().lstrip(".")
        if suffix not in allowed:
            raise UsageError(f"the name template must end in one of: {', '.join('.' + a for a in allowed)}")
        return suffix
    return chosen or default


def _with_paths(session: Session, args: argparse.Namespace, namer: Namer,
                items: Iterator[Tuple[str, RawRecord]]) -> Iterator[Tuple[str, RawRecord, str]]:
    """Each raw record with its output path; those whose output exists are passed over with
    --skip-existing."""
    for path, raw in items:
        target = namer.path(raw[1], raw_name(raw), _stem(path))
        if args.skip_existing and os.path.exists(target):
            session.skipped += 1
            session.tick()
            continue
        yield path, raw, target


def _write(target: str, content: bytes) -> None:
    try:
        write_atomic(target, content)
    except OSError as exc:
        raise OutputError(f"cannot write {target}: {exc.strerror or exc}")


def _picture_options(args: argparse.Namespace) -> Dict[str, Any]:
    options: Dict[str, Any] = {"embed": not args.no_embed, "style": args.style}
    if args.size:
        options["width"], options["height"] = args.size
    if args.background is not None:
        options["background"] = None if args.background.lower() in ("none", "transparent") else args.background
    if args.margin is not None:
        options["margin"] = args.margin
    return options


def _check_picture_options(options: Dict[str, Any]) -> None:
    """Bad picture options are bad usage, found before any record is drawn."""
    import _dravone

    try:
        _dravone.from_smiles("C").to_svg(**options)
    except (ValueError, TypeError) as exc:
        raise UsageError(str(exc))


def draw(args: argparse.Namespace, session: Session) -> None:
    fmt = _output_format(args.output, args.format, batch.PICTURE_FORMATS, "svg")
    options = _picture_options(args)
    _check_picture_options(options)
    if args.grid:
        return _draw_grid(args, session, fmt, options)
    namer = _namer(args, fmt, _default_template(args.inputs), _record_keys(args.inputs))
    task = batch.Task("draw", fmt, options, args.legend)
    with session.runner() as runner:
        items = _with_paths(session, args, namer, session.raws(args.inputs))
        for _, target, result in session.results(runner, task, items):
            if result.payload is not None:
                _write(target, result.payload)


def _draw_grid(args: argparse.Namespace, session: Session, fmt: str, options: Dict[str, Any]) -> None:
    from . import draw_grid

    namer = _namer(args, fmt, "page-{page:04d}", [{"page"}])
    per_page = args.grid * args.rows
    tile = options.get("width", 300), options.get("height", 300)
    page: List[Tuple[Any, str]] = []
    number = 0

    def flush() -> None:
        nonlocal number, page
        number += 1
        picture = draw_grid([doc for doc, _ in page], [legend for _, legend in page], args.grid, tile, fmt,
                            background=options.get("background", "white"), margin=options.get("margin"),
                            style=options.get("style"))
        _write(namer.path(number, "page", "page", number), picture.encode("utf-8") if isinstance(picture, str) else picture)
        page = []

    task = batch.Task("grid-read")
    with session.runner() as runner:
        items = ((path, raw, None) for path, raw in session.raws(args.inputs))
        for _, _, result in session.results(runner, task, items):
            legend = batch.legend_of(result.name, result.fields, args.legend or "name")
            page.append((result.payload, legend))
            if len(page) == per_page:
                flush()
        if page:
            flush()


def convert(args: argparse.Namespace, session: Session) -> None:
    suffix = Path(args.output).suffix.lower().lstrip(".")
    if "{" not in args.output and suffix in batch.LIST_FILE_FORMATS:
        return _convert_to_list(args, session, suffix)
    fmt = _output_format(args.output, args.to, batch.RECORD_FILE_FORMATS, "drav")
    namer = _namer(args, fmt, _default_template(args.inputs), _record_keys(args.inputs))
    with session.runner() as runner:
        items = _with_paths(session, args, namer, session.raws(args.inputs))
        for _, target, result in session.results(runner, batch.Task("convert", fmt), items):
            if result.payload is not None:
                _write(target, result.payload)


def _convert_to_list(args: argparse.Namespace, session: Session, fmt: str) -> None:
    try:
        out = AtomicFile(args.output)
    except OSError as exc:
        raise OutputError(f"cannot write {args.output}: {exc.strerror or exc}")
    try:
        with session.runner() as runner:
            items = ((path, raw, None) for path, raw in session.raws(args.inputs))
            for _, _, result in session.results(runner, batch.Task("convert", fmt), items):
                if result.payload is not None:
                    out.write(result.payload)
        out.commit()
    finally:
        out.discard()


INFO_COLUMNS = ["file", "index", "name", "smiles", "formula", "mass", "inchikey", "error"]


def info(args: argparse.Namespace, session: Session) -> None:
    rows = _info_rows(args, session)
    if args.format == "json":
        sys.stdout.write("[")
        for number, row in enumerate(rows):
            sys.stdout.write(("," if number else "") + "\n  " + json.dumps(row, ensure_ascii=False))
        sys.stdout.write("\n]\n")
    elif args.format == "csv":
        writer = csv.DictWriter(sys.stdout, INFO_COLUMNS, lineterminator="\n")
        writer.writeheader()
        for row in rows:
            writer.writerow(row)
    else:
        for row in rows:
            cells = [row["file"]] if len(args.inputs) > 1 else []
            cells += [str(row["index"]), row["name"]]
            if row["error"] is None:
                cells += [row["smiles"], row["formula"], f"{row['mass']:.4f}", row["inchikey"]]
            else:
                cells.append("error: " + row["error"])
            print("\t".join(_shown(cell) for cell in cells))


def _info_rows(args: argparse.Namespace, session: Session) -> Iterator[Dict[str, Any]]:
    with session.runner() as runner:
        items = ((path, raw, None) for path, raw in session.raws(args.inputs))
        for path, _, result in session.results(runner, batch.Task("info"), items):
            row: Dict[str, Any] = dict(file=path, index=result.index, name=result.name, smiles=None,
                                       formula=None, mass=None, inchikey=None, error=result.error)
            row.update(result.payload or {})
            yield row


def _common(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("inputs", nargs="+", metavar="INPUT",
                        help="structure files: .sdf .smi .inchi (each may be .gz), .mol .rxn .cdxml .cdx .drav, "
                             "or an .svg/.png Dravone drew")
    parser.add_argument("-j", "--jobs", type=_positive, default=cores(),
                        help="worker processes (default: every core)")
    parser.add_argument("--cluster", metavar="ADDRESS",
                        help="a Dask distributed scheduler (e.g. tcp://host:8786) to do the work")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress bar; only errors")
    parser.add_argument("--errors", metavar="FILE",
                        help="write the records that failed, as they stood in the input, to FILE")


def _outputs(parser: argparse.ArgumentParser, what: str) -> None:
    parser.add_argument("-o", "--output", required=True,
                        help=f"a folder, or a name template such as 'out/{{index:05d}}-{{name}}.{what}' "
                             "(fields: index, name, file, page)")
    parser.add_argument("--skip-existing", action="store_true",
                        help="leave outputs that exist (resumes an interrupted run)")


def build_parser() -> argparse.ArgumentParser:
    from . import __version__, drawing_styles

    parser = argparse.ArgumentParser(prog="dravone", description="Draw, convert and describe chemical structures.")
    parser.add_argument("--version", action="version", version=f"dravone {__version__}")
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")

    drawing = commands.add_parser("draw", help="draw every record to SVG, PNG or PDF")
    _common(drawing)
    _outputs(drawing, "png")
    drawing.add_argument("-f", "--format", choices=batch.PICTURE_FORMATS,
                         help="picture format when OUTPUT is a folder (default svg)")
    drawing.add_argument("--grid", type=_positive, metavar="COLUMNS", help="grid pages of COLUMNS drawings a row")
    drawing.add_argument("--rows", type=_positive, default=5, help="rows per grid page (default 5)")
    drawing.add_argument("--size", type=_size, metavar="WxH", help="picture (or grid tile) size in pixels")
    drawing.add_argument("--style", choices=drawing_styles(), help="drawing style")
    drawing.add_argument("--background", metavar="COLOUR", help="a colour name, #rrggbb, or 'none'")
    drawing.add_argument("--margin", type=float, help="margin around the drawing, in points")
    drawing.add_argument("--legend", metavar="FIELD", help="show 'name' or an SD data field under each drawing")
    drawing.add_argument("--no-embed", action="store_true",
                         help="do not carry the structure inside SVG and PNG pictures")
    drawing.set_defaults(run=draw)

    converting = commands.add_parser("convert", help="write every record in another structure format")
    _common(converting)
    _outputs(converting, "mol")
    converting.add_argument("-t", "--to", choices=batch.RECORD_FILE_FORMATS,
                            help="one file per record in this format when OUTPUT is a folder (default drav); "
                                 "an OUTPUT ending .sdf, .smi or .inchi gets every record in one file")
    converting.set_defaults(run=convert)

    describing = commands.add_parser("info", help="one line per record: SMILES, formula, mass, InChIKey")
    _common(describing)
    describing.add_argument("-f", "--format", choices=("text", "csv", "json"), default="text")
    describing.set_defaults(run=info, skip_existing=False)
    return parser


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = build_parser()
    args = parser.parse_args(argv)  # exits with status 2 on bad usage
    session = Session(args)
    completed = False
    try:
        session.open_errors()
        session.start_progress(args.inputs)
        args.run(args, session)
        completed = True
    except KeyboardInterrupt:
        print("\ndravone: interrupted", file=sys.stderr)
        return INTERRUPTED
    except UsageError as exc:
        parser.error(str(exc))  # exits with status 2
    except OutputError as exc:
        print(_shown(f"dravone: {exc}"), file=sys.stderr)
        return FAILED
    except BrokenPipeError:
        # The reader of the output went away (e.g. `| head`): stop quietly.
        sys.stdout = io.TextIOWrapper(io.BytesIO())
        return FAILED
    finally:
        session.finish(completed)
    if session.skipped and not args.quiet:
        print(f"dravone: {session.skipped} existing outputs left as they were", file=sys.stderr)
    return session.status()


if __name__ == "__main__":
    sys.exit(main())
