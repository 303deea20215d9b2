#!/usr/bin/env python3
"""Drawing a large SD file with the dravone command: --jobs 1 against --jobs 2, with Open Babel
(`obabel -m`) and Indigo (`indigo-depict`) beside it when they are installed.

Builds an SD file of 10,000 records by repeating the records of a real SD file (by default
RDKit's NCI first_200.props.sdf), draws it to one PNG per record with each program in turn,
and prints the wall time, records per second and the peak memory (resident set, summed over
the program's processes, sampled every 50 ms), then the time ratio of --jobs 2 to --jobs 1.
Run after building: /usr/bin/python3 scripts/bench_draw.py [source.sdf] [records]
The package is taken from DRAVONE_MODULE_DIR, else from build/.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
MODULE_DIR = os.environ.get("DRAVONE_MODULE_DIR", str(ROOT / "build"))
DEFAULT_SOURCE = "/usr/share/RDKit/Data/NCI/first_200.props.sdf"
PAGE = os.sysconf("SC_PAGE_SIZE")


def records_of(path):
    text = Path(path).read_text(encoding="utf-8").replace("\r\n", "\n")
    return [piece + "$$$$\n" for piece in text.split("$$$$\n") if piece.strip()]


def tree_rss(root_pid):
    """Resident bytes of a process and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                fields = Path(f"/proc/{entry}/stat").read_text().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append((int(entry), int(fields[21])))
            except (OSError, IndexError):
                continue
    total, todo = 0, [root_pid]
    try:
        total += int(Path(f"/proc/{root_pid}/statm").read_text().split()[1]) * PAGE
    except OSError:
        return 0
    while todo:
        for pid, rss in children.get(todo.pop(), []):
            total += rss * PAGE
            todo.append(pid)
    return total


def measure(command, cwd, env=None):
    """(seconds, peak bytes) of a command."""
    start = time.monotonic()
    run = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while run.poll() is None:
        peak = max(peak, tree_rss(run.pid))
        time.sleep(0.05)
    return time.monotonic() - start, peak, run.returncode


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
    records = records_of(source)
    env = dict(os.environ, PYTHONPATH=MODULE_DIR)
    with tempfile.TemporaryDirectory(prefix="bench-draw-") as folder:
        big = Path(folder) / "big.sdf"
        with open(big, "w") as stream:
            for i in range(count):
                stream.write(records[i % len(records)])
        dravone = [sys.executable, "-m", "dravone", "draw", str(big), "-f", "png", "--size", "300x300", "-q"]
        # (label, command, the folder it writes)
        runs = [
            ("dravone --jobs 1", dravone + ["-o", "d1", "--jobs", "1"], "d1"),
            ("dravone --jobs 2", dravone + ["-o", "d2", "--jobs", "2"], "d2"),
            ("obabel -m", ["obabel", str(big), "-O", "ob/mol.png", "-m", "-xp", "300"], "ob"),
            ("indigo-depict", ["indigo-depict", str(big), "ind/mol_%s.png", "-w", "300", "-h", "300"], "ind"),
        ]
        for label, command, output in list(runs):
            if shutil.which(command[0]) is None:
                print(f"{command[0]}: not installed")
                runs.remove((label, command, output))
            os.makedirs(Path(folder) / output, exist_ok=True)
        print(f"{count:,} records of {source}, one 300x300 PNG each, on {os.cpu_count()} cores")
        times = {}
        for label, command, output in runs:
            seconds, peak, status = measure(command, folder, env)
            written = len(os.listdir(Path(folder) / output))
            times[label] = seconds
            print(f"{label:18s} {seconds:8.1f} s {count / seconds:8.1f} records/s  peak {peak / 2**20:7.1f} MB"
                  f"  exit {status}  {written:,} files")
        print(f"--jobs 2 / --jobs 1 time: {times['dravone --jobs 2'] / times['dravone --jobs 1']:.2f}")


if __name__ == "__main__":
    main()
