"""Hostile input and failing disks: every case gives a clear error or the right result, nothing
is lost, and memory stays bounded. Every input is generated here."""
import json
import re
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

import pytest
from rdkit import Chem, RDLogger

import _dravone
from conftest import MODULE_DIR

RDLogger.DisableLog("rdApp.*")

ETHANOL = Chem.MolToMolBlock(Chem.MolFromSmiles("CCO"))

# The address sanitizer reserves terabytes of address space at start-up: no memory cap fits it.
memory_capped = pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""),
                                   reason="a cap on address space cannot hold the sanitizer's shadow memory")


def ethanol():
    return _dravone.from_smiles("CCO")


def two_atoms_apart(distance):
    doc = _dravone.Document()
    doc.add_atom("C", 0.0, 0.0)
    doc.add_atom("O", distance, distance)
    return doc


def with_note(text):
    data = json.loads(ethanol().to_json())
    data["texts"] = [{"x": 0, "y": 0, "text": text}]
    return _dravone.from_json(json.dumps(data))


# --- Reading only what is a file ------------------------------------------------------------


def fifo(name):
    def make(tmp_path):
        path = tmp_path / name
        os.mkfifo(path)
        return path
    return make


def zero_link(name):
    def make(tmp_path):
        path = tmp_path / name
        path.symlink_to("/dev/zero")
        return path
    return make


def folder(tmp_path):
    path = tmp_path / "folder.mol"
    path.mkdir()
    return path


@pytest.mark.parametrize("make, reason", [
    (fifo("pipe.mol"), "is a FIFO, not a regular file"),
    (zero_link("zero.mol"), "is a device, not a regular file"),
    # record files are streamed rather than read whole, and refused the same way
    (fifo("pipe.sdf"), "is a FIFO, not a regular file"),
    (zero_link("zero.smi"), "is a device, not a regular file"),
])
def test_reading_refuses_what_is_not_a_regular_file_at_once(tmp_path, make, reason):
    path = str(make(tmp_path))
    with pytest.raises(ValueError) as error:
        _dravone.read(path)
    assert str(error.value) == "cannot read " + path + ": " + reason


def test_reading_a_folder_is_the_os_error_naming_it(tmp_path):
    path = str(folder(tmp_path))
    with pytest.raises(IsADirectoryError) as error:
        _dravone.read(path)
    assert error.value.filename == path


def test_reading_a_symlink_reads_its_target(tmp_path):
    (tmp_path / "real.mol").write_text(ETHANOL)
    (tmp_path / "link.mol").symlink_to("real.mol")
    assert len(_dravone.read(str(tmp_path / "link.mol")).atoms) == 3


# --- NUL characters -------------------------------------------------------------------------


def test_nul_in_a_path_is_refused_and_nothing_is_written(tmp_path):
    html = tmp_path / "report.html"
    with pytest.raises(ValueError, match="NUL"):
        ethanol().export(str(html) + "\0.png")
    with pytest.raises(ValueError, match="NUL"):
        ethanol().save(str(html) + "\0.mol")
    with pytest.raises(ValueError, match="NUL"):
        _dravone.read(str(html) + "\0.mol")
    assert list(tmp_path.iterdir()) == []


def test_nul_in_smiles_is_refused_not_cut():
    with pytest.raises(ValueError, match="NUL"):
        _dravone.from_smiles("CCO\0CCCC")


# --- Writing safely -------------------------------------------------------------------------


@pytest.mark.parametrize("name", ["full.mol", "full.drav", "full.png", "full.svg", "full.pdf"])
def test_a_full_device_is_an_error_and_stays_a_device(tmp_path, name):
    # The link is followed to the device, which is written directly and never replaced.
    link = tmp_path / name
    link.symlink_to("/dev/full")
    write = ethanol().export if name.endswith(("png", "svg", "pdf")) else ethanol().save
    with pytest.raises(ValueError, match="^cannot (write|export) .*: No space left on device$"):
        write(str(link))
    assert stat.S_ISCHR(os.stat("/dev/full").st_mode)
    assert os.path.islink(link)


def test_writing_to_dev_null_through_a_link_keeps_the_device(tmp_path):
    link = tmp_path / "null.png"
    link.symlink_to("/dev/null")
    ethanol().export(str(link))
    ethanol().save(str(tmp_path / "null.png"))
    assert stat.S_ISCHR(os.stat("/dev/null").st_mode)
    assert os.path.islink(link)


def test_a_symlink_is_followed_and_kept(tmp_path):
    (tmp_path / "real.mol").write_text("old")
    link = tmp_path / "link.mol"
    link.symlink_to("real.mol")
    ethanol().save(str(link))
    assert os.path.islink(link)
    assert "M  END" in (tmp_path / "real.mol").read_text()


def test_a_hard_link_is_kept(tmp_path):
    first = tmp_path / "first.mol"
    first.write_text("old")
    os.link(first, tmp_path / "second.mol")
    ethanol().save(str(first))
    assert os.stat(first).st_ino == os.stat(tmp_path / "second.mol").st_ino
    assert "M  END" in (tmp_path / "second.mol").read_text()


def test_a_fifo_nobody_reads_is_refused_and_kept(tmp_path):
    path = fifo("pipe.mol")(tmp_path)
    with pytest.raises(ValueError, match="no process reads the FIFO"):
        ethanol().save(str(path))
    assert stat.S_ISFIFO(os.stat(path).st_mode)


def test_a_fifo_with_a_reader_receives_the_content(tmp_path):
    path = fifo("pipe.mol")(tmp_path)
    received = []
    opened = threading.Event()

    def reader():
        with open(path, "rb") as pipe:
            opened.set()
            received.append(pipe.read())

    thread = threading.Thread(target=reader)
    thread.start()
    # The reader's open returns once the writer opens; retry until the reader is waiting.
    for _ in range(200):
        try:
            ethanol().save(str(path))
            break
        except ValueError:
            threading.Event().wait(0.01)
    thread.join(30)
    assert b"M  END" in received[0]
    assert stat.S_ISFIFO(os.stat(path).st_mode)


WRITE_UNDER_LIMIT = """
import resource, signal, sys
sys.path.insert(0, sys.argv[1])
import _dravone
doc = _dravone.from_smiles("c1ccccc1" * 1 + "CCCCCCCCCCCCCCCCCCCCO")
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (300, 300))
try:
    doc.export(sys.argv[2]) if sys.argv[2][-4:] in (".png", ".svg", ".pdf") else doc.save(sys.argv[2])
except ValueError as error:
    print(error)
else:
    print("written")
"""


@pytest.mark.parametrize("name", ["a.png", "a.svg", "a.pdf", "a.mol", "a.drav"])
@pytest.mark.parametrize("linked", [False, True])
def test_a_write_that_fails_part_way_leaves_the_old_file_byte_for_byte(tmp_path, name, linked):
    # The file size limit makes writes come up short after 300 bytes, as a full disk would.
    out = tmp_path / name
    old = bytes(range(256)) * 4
    out.write_bytes(old)
    if linked:  # written in place: the old content must come back
        os.link(out, tmp_path / "other")
    run = subprocess.run([sys.executable, "-c", WRITE_UNDER_LIMIT, str(MODULE_DIR), str(out)],
                         capture_output=True, text=True, timeout=120)
    assert run.stdout.startswith(("cannot write " + str(out) + ": ", "cannot export " + str(out) + ": "))
    assert out.read_bytes() == old
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted([name] + (["other"] if linked else []))


READ_ONLY_FOLDER = """
import sys
import tempfile
sys.path.insert(0, sys.argv[1])
import _dravone
_dravone.from_smiles("CCO").save(sys.argv[2])
print("saved")
"""


@pytest.mark.skipif(os.geteuid() != 0 or not os.path.exists("/usr/bin/setpriv"),
                    reason="needs root to run the save as another user")
def test_a_writable_file_in_a_read_only_folder_is_saved_in_place():
    # In a folder of its own under /tmp, which every user may pass through; only root may
    # create files in it, and the file is writable by all.
    folder_path = Path(tempfile.mkdtemp())
    os.chmod(folder_path, 0o755)
    out = folder_path / "x.mol"
    out.write_text("old")
    os.chmod(out, 0o666)
    run = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                          sys.executable, "-c", READ_ONLY_FOLDER, str(MODULE_DIR), str(out)],
                         capture_output=True, text=True, timeout=120)
    assert run.stdout.strip() == "saved", run.stderr
    assert "M  END" in out.read_text()
    assert os.listdir(folder_path) == ["x.mol"]
    shutil.rmtree(folder_path)


# --- Output budgets -------------------------------------------------------------------------


def test_png_above_the_pixel_budget_is_refused_by_name_and_below_it_reads_back(tmp_path):
    doc = two_atoms_apart(5000.0)
    with pytest.raises(ValueError) as error:
        doc.to_png()
    found = re.fullmatch(r"picture too large: ([\d,]+) x ([\d,]+) pixels at 300 dpi, at most ([\d,]+) pixels",
                         str(error.value))
    width, height, budget = (int(g.replace(",", "")) for g in found.groups())
    assert budget == 33_554_432  # what Qt 6.4's image reader accepts: 128 MiB of 32-bit pixels
    with pytest.raises(ValueError, match="picture too large"):
        doc.export(str(tmp_path / "big.png"))
    assert list(tmp_path.iterdir()) == []
    doc.export(str(tmp_path / "big.svg"))  # vector pictures have no pixels to count
    # Just inside the budget, the picture is written and opens back as its drawing.
    inside = two_atoms_apart(5000.0 * (budget / (width * height)) ** 0.5 * 0.98)
    inside.export(str(tmp_path / "inside.png"))
    assert len(_dravone.read(str(tmp_path / "inside.png")).atoms) == 2


def test_a_huge_note_is_refused_by_every_picture(tmp_path):
    doc = with_note("x" * 1_000_000)
    for draw in (doc.to_svg, doc.to_png, doc._repr_svg_, lambda: doc.export(str(tmp_path / "a.pdf"))):
        with pytest.raises(ValueError, match="at most 20,000"):
            draw()
    assert len(with_note("x" * 100).to_svg()) < 200_000


OUT_OF_MEMORY = """
import resource, sys
sys.path.insert(0, sys.argv[1])
import _dravone
doc = _dravone.Document()
doc.add_atom("C", 0.0, 0.0)
doc.add_atom("O", 1300.0, 1300.0)
size = int(open("/proc/self/status").read().split("VmSize:")[1].split()[0]) * 1024
resource.setrlimit(resource.RLIMIT_AS, (size + 50 * 2**20, resource.RLIM_INFINITY))
try:
    doc.to_png()
except MemoryError:
    print("MemoryError")
"""


@memory_capped
def test_an_image_memory_cannot_hold_raises_memory_error():
    # 5,400 x 5,400 pixels are within the budget but need 117 MB, more than the cap leaves.
    run = subprocess.run([sys.executable, "-c", OUT_OF_MEMORY, str(MODULE_DIR)],
                         capture_output=True, text=True, timeout=120)
    assert run.stdout.strip() == "MemoryError", run.stderr[-2000:]


# --- Hostile structure text -----------------------------------------------------------------


def v3000(counts, extra=""):
    return ("x\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
            f"M  V30 {counts}\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\n{extra}"
            "M  V30 END CTAB\nM  END\n")


def deep_cdxml(depth, trick):
    return (f'<?xml version="1.0" encoding="{trick}"?><CDXML><page>' + "<g a='1' a='2'>" * depth +
            "</g>" * depth + "</page></CDXML>")


@pytest.mark.parametrize("name, content, reason", [
    ("counts.mol", v3000("COuNTS 400000000 0 0 0 0"), "the counts claim 400,000,000 atoms, at most 10,000"),
    ("lines.mol", v3000("COUNTS 1 5000 0 0 0"), "more atoms and bonds than the block's"),
    ("collection.mol", v3000("COUNTS 1 0 0 0 0", "M  V30 BEGIN COLLECTION\nM  V30 MDLV30/STEABS ATOMS=(2000000000 1)\n"
                             "M  V30 END COLLECTION\n"), "a V3000 list claims 2,000,000,000 entries"),
    ("infinite.mol", v3000("COUNTS 1 0 0 0 0").replace("1 C 0 0 0", "1 C 1.79E999 0 0"),
     "an atom coordinate that is not a finite number"),
    ("infinite3d.mol", v3000("COUNTS 1 0 0 0 0").replace("1 C 0 0 0", "1 C 1 2 -1E999"),
     "an atom coordinate that is not a finite number"),
    ("deep.cdxml", deep_cdxml(30000, "UTF-8"), "CDXML nested too deep"),
    ("encoding.cdxml", deep_cdxml(30000, "no-such-encoding"), "CDXML nested too deep"),
])
def test_hostile_files_are_refused_with_their_reason(tmp_path, name, content, reason):
    path = tmp_path / name
    path.write_text(content)
    with pytest.raises(ValueError) as error:
        _dravone.read(str(path))
    assert str(error.value).startswith("cannot read " + str(path) + ": ")
    assert reason in str(error.value)


@pytest.mark.parametrize("smiles, reason", [
    ("C" * 3000, "structure too long to perceive"),
    ("C" * 1_000_001, "SMILES too long: 1,000,001 characters, at most 1,000,000"),
    ("[He]." * 10_001 + "[He]", "structure too large: 10,002 atoms, at most 10,000"),
    ("C(C)" * 800, "structure too large to lay out: 1,600 atoms other than hydrogen in one piece, at most 1,500"),
], ids=["chain", "long text", "many atoms", "large piece"])
def test_hostile_smiles_are_refused_naming_the_limit(smiles, reason):
    with pytest.raises(ValueError) as error:
        _dravone.from_smiles(smiles)
    assert str(error.value).startswith("cannot read SMILES ")
    assert ": " + reason in str(error.value)


def test_hotkeys_are_held_to_the_same_limits():
    doc = _dravone.Document()
    doc.add_atom("C")
    with pytest.raises(ValueError, match="structure too long to perceive"):
        doc.hotkeys(0, "1" * 2000)
    assert len(doc.atoms) == 1  # the refused call changed nothing
    doc.hotkeys(0, "1" * 200)
    assert len(doc.atoms) == 201


# --- Limits that fit real molecules ---------------------------------------------------------


def peptide(residues):
    """A peptide of the twenty amino acids in turn, as RDKit builds it from a sequence."""
    letters = "ACDEFGHIKLMNPQRSTVWY"
    return Chem.MolFromSequence("".join(letters[i % 20] for i in range(residues)))


def dendrimer(generations):
    """A PAMAM-like dendrimer: an ethylenediamine core whose every end branches in two."""
    end = "N"
    for _ in range(generations):
        end = f"C(=O)NCCN(CC{end})CC{end}"
    return Chem.MolFromSmiles(f"N(C{end})(C{end})CCN(C{end})C{end}")


@pytest.mark.parametrize("mol", [
    pytest.param(lambda: Chem.AddHs(peptide(76)), id="ubiquitin-sized peptide with hydrogens"),
    pytest.param(lambda: peptide(140), id="140-residue peptide"),
    pytest.param(lambda: dendrimer(5), id="dendrimer"),
])
def test_large_real_structures_open_save_and_reopen(tmp_path, mol):
    mol = mol()
    assert mol.GetNumAtoms() > 1000
    path = tmp_path / "in.mol"
    path.write_text(Chem.MolToMolBlock(mol))
    doc = _dravone.read(str(path))
    assert len(doc.atoms) == mol.GetNumAtoms()
    doc.save(str(tmp_path / "out.mol"))
    again = _dravone.read(str(tmp_path / "out.mol"))
    assert len(again.atoms) == len(doc.atoms) and len(again.bonds) == len(doc.bonds)
    assert doc.to_svg().startswith("<?xml")


def test_many_fragments_on_one_line_count_as_their_atoms():
    doc = _dravone.from_smiles(".".join(["CC"] * 100))
    assert len(doc.atoms) == 200


# --- Everything above under a memory cap ----------------------------------------------------


UNDER_CAP = """
import resource, sys
sys.path.insert(0, sys.argv[1])
resource.setrlimit(resource.RLIMIT_AS, (4 * 2**30, resource.RLIM_INFINITY))
import _dravone
for path in sys.argv[2:]:
    try:
        _dravone.read(path)
    except ValueError:
        pass
doc = _dravone.Document()
doc.add_atom("C", 0.0, 0.0)
doc.add_atom("O", 5000.0, 5000.0)
try:
    doc.to_png()
except ValueError:
    pass
print("done", resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024)
"""


@memory_capped
def test_hostile_files_stay_within_a_few_hundred_megabytes(tmp_path):
    paths = []
    for name, content in [("a.mol", v3000("COuNTS 400000000 0 0 0 0")),
                          ("b.mol", v3000("COUNTS 1 0 0 0 0", "M  V30 BEGIN COLLECTION\nM  V30 MDLV30/STEABS "
                                          "ATOMS=(2000000000 1)\nM  V30 END COLLECTION\n")),
                          ("c.cdxml", deep_cdxml(30000, "no-such-encoding"))]:
        (tmp_path / name).write_text(content)
        paths.append(str(tmp_path / name))
    run = subprocess.run([sys.executable, "-c", UNDER_CAP, str(MODULE_DIR), *paths, "/dev/zero"],
                         capture_output=True, text=True, timeout=300)
    words = run.stdout.split()
    assert words[:1] == ["done"], run.stderr[-2000:]
    assert int(words[1]) < 600  # MB of resident memory at the peak
