"""dravone.read_records: one Record per record of SD files, SMILES and InChI lists and single
structure files, in order, with names, SD fields and errors that name the record."""
import gzip
import os
import subprocess
import sys
import threading
from pathlib import Path

import pytest

import dravone
from conftest import MODULE_DIR

PUBCHEM_SDF = Path("/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf")
needs_pubchem = pytest.mark.skipif(not PUBCHEM_SDF.exists(), reason="rdkit-data not installed")

ETHANOL_BLOCK = """\

     RDKit          2D

  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.5981   -0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
M  END
"""


def sd_record(title, fields=(), block=ETHANOL_BLOCK):
    lines = [title] + block.splitlines()[1:]
    for name, value in fields:
        lines += [f">  <{name}>", value, ""]
    return "\n".join(lines) + "\n$$$$\n"


@needs_pubchem
def test_a_thousand_record_file_with_one_bad_record_gives_999_pictures_and_one_error(tmp_path):
    records = PUBCHEM_SDF.read_text().split("$$$$\n")[:-1]
    assert len(records) == 200
    text = "$$$$\n".join(records * 5) + "$$$$\n"
    lines = text.split("\n")
    # Record 500 gets a counts line (after the three title lines) claiming more atoms than
    # the record holds.
    starts = [0] + [i + 1 for i, line in enumerate(lines) if line == "$$$$"]
    bad_start = starts[500]
    lines[bad_start + 3] = "999  0  0  0  0  0  0  0  0  0999 V2000"
    path = tmp_path / "thousand.sdf"
    path.write_text("\n".join(lines))

    pictures, errors = 0, []
    for record in dravone.read_records(path):
        if record.document is not None:
            pictures += len(record.document.to_svg()) > 0
        else:
            errors.append(record)
    assert pictures == 999
    assert [r.index for r in errors] == [500]
    bad = errors[0]
    assert bad.line == bad_start + 1
    assert bad.name == records[500 % 200].split("\n")[0]
    assert f"line {bad_start + 1}" in bad.error and bad.name in bad.error
    assert len(bad.error) < 200


def test_names_fields_and_line_numbers_of_sd_records(tmp_path):
    path = tmp_path / "three.sdf"
    path.write_text(
        sd_record("first", [("ID", "A-1"), ("NOTE", "two\nlines")])
        + sd_record("")  # an empty title line: the block still starts at the title
        + sd_record("third", [("ID", "C-3")])
    )
    records = list(dravone.read_records(path))
    assert [(r.index, r.name, r.line, r.error) for r in records] == [
        (0, "first", 1, None), (1, "", 19, None), (2, "third", 30, None)]
    assert records[0].fields == {"ID": "A-1", "NOTE": "two\nlines"}
    assert records[1].fields == {} and records[2].fields == {"ID": "C-3"}
    assert all(r.document.to_smiles() == "CCO" for r in records)


@pytest.mark.parametrize("newline", ["\n", "\r\n"])
def test_sd_records_read_alike_with_either_line_ending(tmp_path, newline):
    path = tmp_path / "ending.sdf"
    path.write_bytes((sd_record("a", [("ID", "1")]) + sd_record("")).replace("\n", newline).encode())
    records = list(dravone.read_records(path))
    assert [(r.name, r.fields, r.document.to_smiles()) for r in records] == [("a", {"ID": "1"}, "CCO"), ("", {}, "CCO")]


def test_a_record_too_long_to_hold_is_an_error_and_the_next_reads(tmp_path):
    # 9 MiB of data items: over the engine's 8 MiB bound on one record.
    long_fields = [(f"F{i}", "x" * 70) for i in range(9 * (1 << 20) // 80)]
    path = tmp_path / "long.sdf"
    path.write_text(sd_record("long", long_fields) + sd_record("short"))
    records = list(dravone.read_records(path))
    assert records[0].document is None and records[0].error.startswith("line 1, record 0: ")
    assert "longer than" in records[0].error
    assert (records[1].index, records[1].name, records[1].document.to_smiles()) == (1, "short", "CCO")


@pytest.mark.parametrize(
    "name, content, expected",
    [
        # (file name, content, [(name, smiles or None for an error, line)])
        ("list.smi", "# a comment\nCCO ethanol\n\nC1CC broken ring\nc1ccccc1\n",
         [("ethanol", "CCO", 2), ("broken ring", None, 4), ("", "c1ccccc1", 5)]),
        ("list.inchi", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 ethanol\nInChI=1S/nonsense\n",
         [("ethanol", "CCO", 1), ("", None, 2)]),
    ],
)
def test_list_records(tmp_path, name, content, expected):
    path = tmp_path / name
    path.write_text(content)
    records = list(dravone.read_records(path))
    got = [(r.name, r.document.to_smiles() if r.document else None, r.line) for r in records]
    assert got == expected
    assert [r.index for r in records] == list(range(len(expected)))
    for record in records:
        assert (record.error is None) == (record.document is not None)
        if record.error:
            assert record.error.startswith(f"line {record.line}, record {record.index}")


def test_smiles_errors_carry_rdkit_reason(tmp_path):
    path = tmp_path / "bad.smi"
    path.write_text("C1CC ring\nC(C)(C)(C)(C)C valence\n")
    reasons = [r.error for r in dravone.read_records(path)]
    assert "unclosed ring" in reasons[0]
    assert "valence" in reasons[1].lower()


def test_gzip_compressed_records(tmp_path):
    path = tmp_path / "two.sdf.gz"
    with gzip.open(path, "wt") as stream:
        stream.write(sd_record("a", [("ID", "1")]) + sd_record("b"))
    with gzip.open(path, "ab") as stream:  # a second gzip member reads on as the same file
        stream.write(sd_record("c").encode())
    records = list(dravone.read_records(path))
    assert [(r.name, r.fields, r.line, r.document.to_smiles()) for r in records] == [
        ("a", {"ID": "1"}, 1, "CCO"), ("b", {}, 15, "CCO"), ("c", {}, 26, "CCO")]


@pytest.mark.parametrize("workers", [1, 3])
def test_cut_off_gzip_data_gives_its_records_then_value_error(tmp_path, workers):
    whole = gzip.compress((sd_record("a") + sd_record("b", [("ID", "y" * 5000)]) * 50).encode())
    path = tmp_path / "cut.sdf.gz"
    path.write_bytes(whole[: len(whole) // 2])

    def names_before_error(workers):
        names = []
        with pytest.raises(ValueError, match="damaged or cut off"):
            for record in dravone.read_records(path, workers=workers):
                names.append(record.name)
        return names

    names = names_before_error(workers)
    assert names[:2] == ["a", "b"] and len(names) > 10
    # Every record the readable part holds comes before the error, read ahead or not.
    assert names == names_before_error(1)


BROKEN_BLOCK = "\n\n\n  1  0\n"


def mixed_records(count):
    """SD records, every seventh one broken, each named by its place."""
    return "".join(sd_record(f"r{i}", [("ID", str(i))], BROKEN_BLOCK if i % 7 == 3 else ETHANOL_BLOCK)
                   for i in range(count))


@pytest.mark.parametrize("name, content", [
    ("mixed.sdf", mixed_records(61)),
    ("list.smi", "".join(f"{'C' * (1 + i % 4)}{'(' if i % 9 == 5 else ''} n{i}\n" for i in range(70))),
])
def test_reading_ahead_gives_the_records_of_reading_one_at_a_time(tmp_path, name, content):
    path = tmp_path / name
    path.write_text(content)

    def summary(records):
        return [(r.index, r.name, r.line, r.fields, r.error, r.document and r.document.to_smiles())
                for r in records]

    one_by_one = summary(dravone.read_records(path, workers=1))
    assert len(one_by_one) in (61, 70) and any(r[4] for r in one_by_one) and any(r[5] for r in one_by_one)
    for workers in (2, 5, None):
        assert summary(dravone.read_records(path, workers=workers)) == one_by_one


def test_reading_ahead_needs_a_worker(tmp_path):
    path = tmp_path / "one.smi"
    path.write_text("CCO\n")
    with pytest.raises(ValueError, match="workers"):
        dravone.read_records(path, workers=0)


def test_threads_sharing_one_reader_get_every_record_once(tmp_path):
    path = tmp_path / "many.smi"
    path.write_text("".join(f"{'C' * (1 + i % 5)} n{i}\n" for i in range(400)))
    records = dravone.read_records(path)
    seen = []

    def take():
        for record in records:
            seen.append((record.index, record.name, record.document.to_smiles()))

    workers = [threading.Thread(target=take) for _ in range(4)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert sorted(seen) == [(i, f"n{i}", "C" * (1 + i % 5)) for i in range(400)]


def test_a_single_structure_file_is_one_record(tmp_path):
    good, bad = tmp_path / "good.mol", tmp_path / "bad.mol"
    good.write_text("ethanol" + ETHANOL_BLOCK)
    bad.write_text("broken\n\n\n  1  0\n")
    (record,) = dravone.read_records(good)
    assert (record.index, record.name, record.document.to_smiles()) == (0, "ethanol", "CCO")
    (record,) = dravone.read_records(bad)
    assert record.document is None and record.error.startswith("line 1, record 0 'broken': cannot read")


def test_missing_file_raises_at_once(tmp_path):
    with pytest.raises(FileNotFoundError):
        dravone.read_records(tmp_path / "missing.sdf")


PEAK_MEMORY_SCRIPT = """
import resource, sys
import dravone
read = sum(1 for record in dravone.read_records(sys.argv[1]) if record.document is not None)
print(read, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


# The sanitizer runtime holds freed memory back for a while, so peaks grow there by design.
@pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""), reason="sanitizer run")
def test_memory_stays_flat_whatever_the_file_size(tmp_path):
    """The process's peak memory while reading every record grows by far less than the file
    for ten times the records: one record is held at a time, in the engine as in Python."""
    def peak_kib(count):
        path = tmp_path / f"{count}.sdf"
        path.write_text(sd_record("x", [("ID", "y" * 4000)]) * count)
        run = subprocess.run([sys.executable, "-c", PEAK_MEMORY_SCRIPT, str(path)], capture_output=True,
                             text=True, check=True, env=dict(os.environ, PYTHONPATH=str(MODULE_DIR)))
        read, peak = map(int, run.stdout.split())
        assert read == count
        return peak, path.stat().st_size // 1024

    small, _ = peak_kib(500)
    large, large_file = peak_kib(5000)
    assert large - small < large_file / 4
