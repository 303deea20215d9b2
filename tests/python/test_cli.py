"""The dravone command, run as a user runs it (a subprocess): drawing, converting and describing
records, failures reported and counted, exit status, atomic outputs, worker processes and a
Dask cluster. Pictures and structures are judged with RDKit, rsvg-convert, pdfinfo and Pillow."""
import io
import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest
from PIL import Image
from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, Descriptors, rdMolDescriptors

import dravone
from conftest import MODULE_DIR as GIVEN_MODULE_DIR

# Under the sanitizer run every command, worker process and Dask worker would load the sanitizer
# runtime too; the engine calls they make are the ones the in-process tests run there.
pytestmark = pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""), reason="sanitizer run")

RDLogger.DisableLog("rdApp.*")
MODULE_DIR = GIVEN_MODULE_DIR.resolve()  # the command runs in other folders

NCI_SDF = Path("/usr/share/RDKit/Data/NCI/first_200.props.sdf")
needs_nci = pytest.mark.skipif(not NCI_SDF.exists(), reason="rdkit-data not installed")

# Two records share a name that is no safe file name; one is not SMILES.
SMILES_LIST = "CCO ethanol\nc1ccccc1 ring/../one\nC1CC broken ring\nCC(=O)O ring/../one\n"


def dravone_cmd(*args, cwd, check_status=None, **kwargs):
    env = dict(os.environ, PYTHONPATH=str(MODULE_DIR))
    done = subprocess.run([sys.executable, "-m", "dravone", *map(str, args)], cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=120, **kwargs)
    assert "Traceback" not in done.stderr, done.stderr
    if check_status is not None:
        assert done.returncode == check_status, done.stderr
    return done


@pytest.fixture
def smiles_file(tmp_path):
    path = tmp_path / "mols.smi"
    path.write_text(SMILES_LIST)
    return path


@pytest.fixture
def nci_sample(tmp_path):
    """The first 12 records of a real SD file."""
    if not NCI_SDF.exists():
        pytest.skip("rdkit-data not installed")
    records = NCI_SDF.read_text().split("$$$$\n")[:12]
    path = tmp_path / "nci.sdf"
    path.write_text("$$$$\n".join(records) + "$$$$\n")
    return path


def canonical(smiles):
    return Chem.MolToSmiles(Chem.MolFromSmiles(smiles))


def test_draw_names_files_safely_never_overwrites_and_reports_the_bad_record(tmp_path, smiles_file):
    done = dravone_cmd("draw", smiles_file, "-o", "out/{index:03d}-{name}.svg", "--jobs", "1",
                       "--errors", "retry.smi", cwd=tmp_path, check_status=1)
    files = sorted(path.name for path in (tmp_path / "out").iterdir())
    assert files == ["000-ethanol.svg", "001-ring_one.svg", "003-ring_one.svg"]
    # The bad record: file, line, index, name and reason, then the count.
    assert "mols.smi: line 3, record 2 'broken ring': not a valid SMILES" in done.stderr
    assert "1 of 4 records failed" in done.stderr
    assert (tmp_path / "retry.smi").read_text() == "C1CC broken ring\n"
    # Each picture carries its own structure.
    for name, smiles in [("000-ethanol.svg", "CCO"), ("003-ring_one.svg", "CC(=O)O")]:
        assert canonical(dravone.read(tmp_path / "out" / name).to_smiles()) == canonical(smiles)


@needs_nci
def test_a_bad_sd_record_is_reported_and_written_out_for_a_second_try(tmp_path, nci_sample):
    records = nci_sample.read_text().split("$$$$\n")
    lines = records[4].split("\n")
    lines[0], lines[3] = "spoilt", "999999  0  0  0  0  0  0  0  0  0999 V2000"
    records[4] = "\n".join(lines)
    nci_sample.write_text("$$$$\n".join(records))
    done = dravone_cmd("draw", nci_sample, "-o", "out", "--errors", "retry.sdf", "--jobs", "2", cwd=tmp_path,
                       check_status=1)
    assert "nci.sdf: line " in done.stderr and "record 4 'spoilt'" in done.stderr
    assert "1 of 12 records failed" in done.stderr
    assert len(list((tmp_path / "out").iterdir())) == 11
    assert (tmp_path / "retry.sdf").read_text() == records[4] + "$$$$\n"


def test_records_with_the_same_name_get_distinct_files(tmp_path, smiles_file):
    dravone_cmd("draw", smiles_file, "-o", "out/{name}.svg", "--jobs", "1", cwd=tmp_path, check_status=1)
    pictures = {path.name: dravone.read(path).to_smiles() for path in (tmp_path / "out").iterdir()}
    assert sorted(pictures) == ["ethanol.svg", "ring_one-2.svg", "ring_one.svg"]
    assert canonical(pictures["ring_one.svg"]) == canonical("c1ccccc1")
    assert canonical(pictures["ring_one-2.svg"]) == canonical("CC(=O)O")


PICTURE_CASES = [
    # (options, file, check of the written file)
    (["-f", "png", "--size", "120x80"], "00000-ethanol.png",
     lambda path: Image.open(path).size == (120, 80)),
    (["-o", "pics/{name}.pdf", "--size", "192x96"], "ethanol.pdf",
     lambda path: "144 x 72 pts" in subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout),
    (["--background", "#ff0000", "-f", "png", "--size", "50x50"], "00000-ethanol.png",
     lambda path: Image.open(path).convert("RGB").getpixel((0, 0)) == (255, 0, 0)),
    (["--legend", "name"], "00000-ethanol.svg", lambda path: ">ethanol<" in path.read_text()),
    (["--no-embed"], "00000-ethanol.svg", lambda path: "CCO" not in path.read_text()
     and subprocess.run(["rsvg-convert", path], capture_output=True).returncode == 0),
]


@pytest.mark.parametrize("options,name,check", PICTURE_CASES)
def test_picture_options(tmp_path, options, name, check):
    (tmp_path / "one.smi").write_text("CCO ethanol\n")
    output = [] if "-o" in options else ["-o", "pics"]
    dravone_cmd("draw", "one.smi", *output, *options, "--jobs", "1", cwd=tmp_path, check_status=0)
    assert check(tmp_path / "pics" / name)


def test_no_embed_picture_does_not_open_again(tmp_path):
    (tmp_path / "one.smi").write_text("CCO ethanol\n")
    dravone_cmd("draw", "one.smi", "-o", "pics", "--no-embed", "--jobs", "1", cwd=tmp_path, check_status=0)
    with pytest.raises(ValueError):
        dravone.read(tmp_path / "pics" / "00000-ethanol.svg")


def test_grid_pages_hold_columns_times_rows_drawings(tmp_path, smiles_file):
    dravone_cmd("draw", smiles_file, "-o", "grid/{page}.png", "--grid", "2", "--rows", "1", "--size", "100x100",
                "--jobs", "1", cwd=tmp_path, check_status=1)
    pages = sorted((tmp_path / "grid").iterdir())
    assert [page.name for page in pages] == ["1.png", "2.png"]
    assert Image.open(pages[0]).size[0] == 200


@needs_nci
@pytest.mark.parametrize("options", [["-f", "png"], ["-f", "png", "--legend", "name"],
                                     ["-f", "svg", "--legend", "AMW"]])
def test_worker_processes_write_the_same_files_as_one_process(tmp_path, nci_sample, options):
    for jobs in (1, 2):
        dravone_cmd("draw", nci_sample, "-o", f"out{jobs}", *options, "--jobs", jobs, cwd=tmp_path, check_status=0)
    one = {path.name: path.read_bytes() for path in (tmp_path / "out1").iterdir()}
    two = {path.name: path.read_bytes() for path in (tmp_path / "out2").iterdir()}
    assert len(one) == 12 and one == two


@needs_nci
def test_convert_to_sd_keeps_every_structure_and_its_data(tmp_path, nci_sample):
    dravone_cmd("convert", nci_sample, "-o", "all.sdf", "--jobs", "2", cwd=tmp_path, check_status=0)
    ours = [mol for mol in Chem.SDMolSupplier(str(tmp_path / "all.sdf"))]
    theirs = [mol for mol in Chem.SDMolSupplier(str(nci_sample))]
    assert len(ours) == len(theirs) == 12
    for mine, original in zip(ours, theirs):
        assert Chem.MolToSmiles(mine) == Chem.MolToSmiles(original)
        assert mine.GetPropsAsDict() == original.GetPropsAsDict()


def inchi_library(smiles, folder, *options):
    """What the InChI library's own program writes for RDKit's MOL block of ``smiles``."""
    mol = folder / "inchi_input.mol"
    mol.write_text(Chem.MolToMolBlock(Chem.MolFromSmiles(smiles)))
    subprocess.run(["inchi_main", mol, folder / "inchi.out", folder / "inchi.log", folder / "inchi.prb",
                    "-AuxNone", "-NoLabels", *options], capture_output=True, check=True)
    return (folder / "inchi.out").read_text().splitlines()


def inchi_of(smiles, folder):
    return inchi_library(smiles, folder)[0]


def canonical_key(smiles, folder):
    return canonical(smiles)


def first_fields(path):
    return [line.split()[0] for line in path.read_text().splitlines()]


CONVERT_CASES = [
    # (output, file to check, its structures as keys, the key of a SMILES)
    ("list.smi", "list.smi", lambda path: [canonical(s) for s in first_fields(path)], canonical_key),
    ("list.inchi", "list.inchi", first_fields, inchi_of),
    ("mols/{index}.mol", "mols/1.mol", lambda path: [Chem.MolToSmiles(Chem.MolFromMolFile(str(path)))], canonical_key),
    ("drav", "drav/00001-ring_one.drav", lambda path: [canonical(dravone.read(path).to_smiles())], canonical_key),
]


@pytest.mark.parametrize("output,written,read_back,key", CONVERT_CASES)
def test_convert_writes_each_format_readable_by_others(tmp_path, smiles_file, output, written, read_back, key):
    done = dravone_cmd("convert", smiles_file, "-o", output, "--jobs", "1", cwd=tmp_path, check_status=1)
    assert "record 2 'broken ring'" in done.stderr
    got = read_back(tmp_path / written)
    # A list holds every good record; of the files of one record each, the second is checked.
    smiles = ["CCO", "c1ccccc1", "CC(=O)O"] if len(got) > 1 else ["c1ccccc1"]
    assert got == [key(one, tmp_path) for one in smiles]


def test_convert_a_reaction_to_rxn(tmp_path):
    (tmp_path / "reactions.smi").write_text("CC(=O)O.OCC>>CC(=O)OCC esterification\n")
    dravone_cmd("convert", "reactions.smi", "-o", "rxn/{name}.rxn", "--jobs", "1", cwd=tmp_path, check_status=0)
    reaction = AllChem.ReactionFromRxnFile(str(tmp_path / "rxn" / "esterification.rxn"))
    assert (reaction.GetNumReactantTemplates(), reaction.GetNumProductTemplates()) == (2, 1)


def test_info_rows_agree_with_rdkit_and_the_inchi_library(tmp_path, smiles_file):
    done = dravone_cmd("info", smiles_file, "--format", "json", "--jobs", "1", cwd=tmp_path, check_status=1)
    rows = json.loads(done.stdout)
    assert [row["index"] for row in rows] == [0, 1, 2, 3]
    assert "not a valid SMILES" in rows[2]["error"] and rows[2]["smiles"] is None
    for row in rows[:2] + rows[3:]:
        mol = Chem.MolFromSmiles(row["smiles"])
        assert row["formula"] == rdMolDescriptors.CalcMolFormula(mol)
        assert row["mass"] == pytest.approx(Descriptors.MolWt(mol), abs=1e-3)
        assert "InChIKey=" + row["inchikey"] in inchi_library(row["smiles"], tmp_path, "-Key")
    csv_done = dravone_cmd("info", smiles_file, "-f", "csv", "--jobs", "1", cwd=tmp_path, check_status=1)
    lines = csv_done.stdout.splitlines()
    assert lines[0] == "file,index,name,smiles,formula,mass,inchikey,error" and len(lines) == 5
    text = dravone_cmd("info", smiles_file, "--jobs", "1", cwd=tmp_path).stdout.splitlines()
    assert text[0].split("\t") == ["0", "ethanol", "CCO", "C2H6O", "46.0690", "LFQSCWFLJHTTHZ-UHFFFAOYSA-N"]


STATUS_CASES = [
    # (arguments, exit status, words on stderr)
    (["draw", "mols.smi"], 2, "required: -o/--output"),
    (["draw", "mols.smi", "-o", "x", "--size", "big"], 2, "WIDTHxHEIGHT"),
    (["draw", "mols.smi", "-o", "x/{nmae}.svg"], 2, "bad name template"),
    (["draw", "mols.smi", "-o", "x/{name}.gif"], 2, ".svg, .png, .pdf"),
    (["draw", "mols.smi", "-o", "x", "--jobs", "0"], 2, "at least 1"),
    (["draw", "mols.smi", "-o", "x", "--background", "notacolour"], 2, "notacolour"),
    (["convert", "mols.smi", "-o", "x", "--to", "png"], 2, "invalid choice"),
    (["draw", "missing.sdf", "mols.smi", "-o", "x"], 1, "missing.sdf: cannot read: No such file"),
    (["draw", "mols.smi", "-o", "afile/pics"], 1, "cannot write afile/pics/"),
    (["convert", "mols.smi", "-o", "afile/all.sdf"], 1, "cannot write afile/all.sdf"),
]


@pytest.mark.parametrize("arguments,status,message", STATUS_CASES)
def test_exit_status_and_message(tmp_path, arguments, status, message):
    (tmp_path / "mols.smi").write_text("CCO ethanol\n")
    (tmp_path / "afile").write_text("a file, not a folder\n")
    done = dravone_cmd(*arguments, "--jobs", "1", cwd=tmp_path, check_status=status)
    assert message in done.stderr
    assert not list(tmp_path.rglob("*.part"))


def test_skip_existing_leaves_written_outputs_and_fills_in_the_rest(tmp_path, smiles_file):
    dravone_cmd("draw", smiles_file, "-o", "out", "--jobs", "1", cwd=tmp_path)
    kept, removed = tmp_path / "out" / "00000-ethanol.svg", tmp_path / "out" / "00003-ring_one.svg"
    kept.write_text("left alone")
    removed.unlink()
    dravone_cmd("draw", smiles_file, "-o", "out", "--jobs", "1", "--skip-existing", cwd=tmp_path)
    assert kept.read_text() == "left alone"
    assert canonical(dravone.read(removed).to_smiles()) == canonical("CC(=O)O")


@needs_nci
def test_ctrl_c_ends_cleanly_with_no_part_written_file(tmp_path):
    big = tmp_path / "big.sdf"
    copies = 20  # far more records than drawing takes before the interrupt, however fast it runs
    big.write_text(NCI_SDF.read_text() * copies)
    env = dict(os.environ, PYTHONPATH=str(MODULE_DIR))
    # A shell that starts the tests in the background ignores SIGINT for them, and the command
    # would inherit that; Ctrl-C reaches a command started from a terminal, so the child starts so.
    run = subprocess.Popen([sys.executable, "-m", "dravone", "draw", str(big), "-o", "out", "-f", "png", "--jobs", "2"],
                           cwd=tmp_path, env=env, stderr=subprocess.PIPE, text=True, start_new_session=True,
                           preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and len(list((tmp_path / "out").glob("*.png"))) < 5 and run.poll() is None:
        time.sleep(0.05)
    assert run.poll() is None, "the run ended before it could be interrupted"
    os.killpg(run.pid, signal.SIGINT)  # as Ctrl-C does: to every process of the group
    _, stderr = run.communicate(timeout=60)
    assert run.returncode == 130
    assert "interrupted" in stderr and "Traceback" not in stderr
    written = list((tmp_path / "out").iterdir())
    assert 5 <= len(written) < copies * NCI_SDF.read_text().count("$$$$")
    assert all(path.suffix == ".png" for path in written)
    for path in written:
        Image.open(path).load()  # every file is a whole picture


def test_an_interrupt_while_a_file_is_created_leaves_it_whole(tmp_path, monkeypatch):
    # Ctrl-C arriving between the temporary file's creation and the write that takes charge of it
    # left the temporary file behind; it is held back until the file is whole.
    from dravone import _output

    opened = os.fdopen

    def interrupted(*args, **kwargs):
        os.kill(os.getpid(), signal.SIGINT)
        return opened(*args, **kwargs)

    monkeypatch.setattr(_output.os, "fdopen", interrupted)
    # Python's own Ctrl-C handler, as at a terminal, even where the tests run with SIGINT ignored.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        with pytest.raises(KeyboardInterrupt):
            _output.write_atomic(str(tmp_path / "a.png"), b"picture")
    finally:
        signal.signal(signal.SIGINT, previous)
    assert [path.name for path in tmp_path.iterdir()] == ["a.png"]
    assert (tmp_path / "a.png").read_bytes() == b"picture"


def test_progress_bar_only_on_a_terminal(tmp_path, smiles_file):
    quiet = dravone_cmd("draw", smiles_file, "-o", "out", "--jobs", "1", cwd=tmp_path)
    assert "records/s" not in quiet.stderr and "it/s" not in quiet.stderr
    pytest.importorskip("tqdm")
    import pty

    controller, terminal = pty.openpty()
    env = dict(os.environ, PYTHONPATH=str(MODULE_DIR))
    subprocess.run([sys.executable, "-m", "dravone", "draw", str(smiles_file), "-o", "out2", "--jobs", "1"],
                   cwd=tmp_path, env=env, stderr=terminal, stdout=subprocess.DEVNULL, timeout=60)
    os.close(terminal)
    shown = b""
    while True:
        try:
            piece = os.read(controller, 4096)
        except OSError:
            break
        if not piece:
            break
        shown += piece
    os.close(controller)
    assert b"4/4" in shown and b"records/s" in shown


def test_draw_records_on_a_dask_local_cluster_matches_one_process(tmp_path, smiles_file):
    distributed = pytest.importorskip("distributed")
    records = list(dravone.read_records(smiles_file))
    from dravone.batch import draw_records

    alone = list(draw_records(records, "svg", legend_field="name"))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=50) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        spread = list(draw_records(records, "svg", client=client, legend_field="name"))
        done = dravone_cmd("draw", smiles_file, "-o", "out", "--cluster", cluster.scheduler_address,
                           cwd=tmp_path, check_status=1)
    assert [(r.index, picture, error) for r, picture, error in spread] == \
           [(r.index, picture, error) for r, picture, error in alone]
    assert [error is None for _, _, error in alone] == [True, True, False, True]
    assert "record 2 'broken ring'" in done.stderr
    assert len(list((tmp_path / "out").iterdir())) == 3


def test_titles_reach_the_terminal_escaped(tmp_path):
    """A record's title is the file's to choose: an escape sequence, a tab or a right-to-left
    override in it is shown as an escape, never sent to the terminal to act on."""
    block = Chem.MolToMolBlock(Chem.MolFromSmiles("CCO"))
    good = "red\x1b[31m\ttab\u202e" + block[block.index("\n"):]
    broken = "bad\x1b]0;owned\x07\n  x\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\nnot an atom line\nM  END\n"
    (tmp_path / "titles.sdf").write_text(good + "$$$$\n" + broken + "$$$$\n")
    done = dravone_cmd("info", "titles.sdf", "--jobs", "1", cwd=tmp_path, check_status=1)
    for stream in (done.stdout, done.stderr):
        assert not any(ord(char) < 32 and char not in "\t\n" or char == "\u202e" for char in stream), repr(stream)
    assert done.stdout.splitlines()[0].split("\t")[:2] == ["0", "red\\x1b[31m\\ttab\\u202e"]
    assert "bad\\x1b]0;owned\\x07" in done.stderr
    rows = json.loads(dravone_cmd("info", "titles.sdf", "-f", "json", "--jobs", "1", cwd=tmp_path).stdout)
    assert rows[0]["name"] == "red\x1b[31m\ttab\u202e"  # data formats keep the title as it is
