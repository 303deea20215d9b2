"""Drawing from two Python threads at once against one thread: the module releases the GIL
while the engine reads, converts and paints, so on two cores two threads draw more per second.

    PYTHONPATH=build /usr/bin/python3 scripts/bench_threads.py [count]

Draws the first `count` (default 400) structures of RDKit's NCI sample as 300x300 PNG, SVG and
SMILES, once in one thread and once split over two, and prints structures per second for each
and their ratio (two threads / one; about 2 on two idle cores, 1 if the GIL were held), with
the cores the process kept busy (CPU seconds per second), which shows the overlap on a machine
that other work keeps busy.
"""
import sys
import threading
import time

import dravone

SAMPLE = "/usr/share/RDKit/Data/NCI/first_5K.smi"


def work(docs):
    for doc in docs:
        doc.to_png(width=300, height=300)
        doc.to_svg()
        doc.to_smiles()


def timed(parts):
    """Wall seconds, and the process's CPU seconds per wall second (how many cores it used)."""
    threads = [threading.Thread(target=work, args=(part,)) for part in parts]
    start, cpu = time.perf_counter(), time.process_time()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    wall = time.perf_counter() - start
    return wall, (time.process_time() - cpu) / wall


def python_progress_during(call):
    """Iterations of a pure-Python loop in this thread while `call` runs in another: many when
    the call releases the GIL, next to none when it holds it."""
    done = threading.Event()
    thread = threading.Thread(target=lambda: (call(), done.set()))
    count = 0
    thread.start()
    while not done.is_set():
        count += 1
    thread.join()
    return count


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 400
    docs = []
    with open(SAMPLE) as stream:
        for line in stream:
            try:
                docs.append(dravone.from_smiles(line.split()[0]))
            except (ValueError, IndexError):
                continue
            if len(docs) == count:
                break
    one, one_cores = timed([docs])
    two, two_cores = timed([docs[0::2], docs[1::2]])
    print(f"one thread:  {len(docs) / one:8.1f} structures/s, {one_cores:.2f} cores busy")
    print(f"two threads: {len(docs) / two:8.1f} structures/s, {two_cores:.2f} cores busy")
    print(f"ratio two/one: {one / two:.2f} (on a busy machine, compare the cores busy)")
    held = python_progress_during(lambda: sum(range(3_000_000)))  # holds the GIL throughout
    free = python_progress_during(lambda: [doc.to_png(width=600, height=600) for doc in docs[:40]])
    print(f"Python loop iterations meanwhile: {free:,} during 40 renders, {held:,} during a pure-Python sum")


if __name__ == "__main__":
    main()
