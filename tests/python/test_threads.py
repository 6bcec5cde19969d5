"""Several Python threads on one Scorer: each gets exactly the numbers it
would get alone, and a knowledge base replaced under them makes their calls
fail, never answer from the other file."""

import os
import random
import subprocess
import sys
import threading

import numpy as np
import pytest

import tavrin
from conftest import SAMPLE_KB, words_of

WORKERS = 6


def operations(kb, s):
    """(name, call) pairs and the result each gives on its own."""
    words = words_of(kb)
    rng = random.Random(3)
    pairs = [(rng.choice(words), rng.choice(words)) for _ in range(3000)]
    first = np.array([rng.randrange(len(kb)) for _ in range(5000)], np.uint32)
    second = np.array([rng.randrange(len(kb)) for _ in range(5000)], np.uint32)
    calls = [
        ("sim", lambda: s.sim("bank", "river")),
        ("best", lambda: s.best("doctor", "nurse")),
        ("pairs", lambda: s.pairs(pairs, threads=3).tobytes()),
        ("pairs_array", lambda: s.pairs_array(first, second, threads=2).tobytes()),
        ("neighbors", lambda: s.neighbors("dog", k=15, threads=2)),
        ("evaluate", lambda: tavrin.evaluate(
            s, [(a, b, float(i)) for i, (a, b) in enumerate(pairs[:200])])[:5]),
        ("entries", lambda: kb.entries("bank")),
    ]
    return [(name, call, call()) for name, call in calls]


def run_workers(target):
    errors = []

    def guarded(index):
        try:
            target(index)
        except BaseException as error:  # reported by the main thread
            errors.append(error)

    threads = [threading.Thread(target=guarded, args=(i,)) for i in range(WORKERS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert not any(t.is_alive() for t in threads), "a worker hung"
    return errors


def test_threads_on_one_scorer_get_their_own_numbers(kb):
    s = tavrin.Scorer(kb)
    ops = operations(kb, s)
    wrong = []

    def work(index):
        rng = random.Random(index)
        for _ in range(60):
            name, call, expected = rng.choice(ops)
            got = call()
            if got != expected:
                wrong.append(name)

    assert run_workers(work) == []
    assert wrong == []


def other_kb(tmp_path):
    """The sample with every entry number one higher and automobile a bus."""
    text = SAMPLE_KB.read_text(encoding="utf-8")
    first_entry = text.index("\nentry ") + 1
    text = (text[:first_entry] + "entry aardvark n = animal\n" +
            text[first_entry:]).replace("entry automobile n = car",
                                        "entry automobile n = bus")
    path = tmp_path / "other.kb"
    path.write_text(text, encoding="utf-8")
    return path


def test_a_load_under_running_threads_never_gives_a_wrong_number(kb, tmp_path):
    s = tavrin.Scorer(kb)
    ops = operations(kb, s)
    started = threading.Barrier(WORKERS + 1)
    wrong, refused = [], []

    def work(index):
        rng = random.Random(index)
        name, call, expected = rng.choice(ops)
        assert call() == expected
        started.wait()
        while True:
            name, call, expected = rng.choice(ops)
            try:
                got = call()
            except tavrin.KnowledgeBaseError as error:
                assert "was replaced" in str(error)
                refused.append(name)
                break
            if got != expected:
                wrong.append(name)
        # Once refused, always refused.
        for _, call, _ in ops:
            with pytest.raises(tavrin.KnowledgeBaseError):
                call()

    path = other_kb(tmp_path)
    loader = threading.Thread(
        target=lambda: (started.wait(), tavrin.KnowledgeBase.load(path)))
    loader.start()
    assert run_workers(work) == []
    loader.join()
    assert wrong == []
    assert len(refused) == WORKERS
    # The new knowledge base answers from its own file.
    now = tavrin.Scorer(tavrin.KnowledgeBase.load(path))
    assert now.sim("car", "automobile") == now.sim("car", "bus") < 1.0


def test_threads_asking_relations_at_once(sample_copy):
    kb = tavrin.KnowledgeBase.load(sample_copy)
    kb.build_index()
    questions = [("hot", "cold"), ("car", "automobile"), ("buy", "sell"),
                 ("dog", "cat")]
    expected = {q: kb.relation(*q) for q in questions}
    assert expected[("hot", "cold")]["antonym"] is not None
    assert expected[("car", "automobile")]["synonym"] is not None
    # A new load has not read the index yet: the threads' first questions
    # race to load it.
    fresh = tavrin.KnowledgeBase.load(sample_copy)
    wrong = []

    def work(index):
        rng = random.Random(index)
        for _ in range(50):
            q = rng.choice(questions)
            if fresh.relation(*q) != expected[q]:
                wrong.append(q)

    cwd = os.getcwd()
    assert run_workers(work) == []
    assert wrong == []
    assert os.getcwd() == cwd


THREADS_UNDER_A_LIMIT = r'''
import resource, sys
import numpy as np
import tavrin
s = tavrin.Scorer(tavrin.KnowledgeBase.load(sys.argv[1]))
pairs = [("car", "bus"), ("doctor", "nurse"), ("bank", "river")] * 40
first = np.arange(200, dtype=np.uint32) % 20
second = first[::-1].copy()
rated = [(a, b, float(i)) for i, (a, b) in enumerate(pairs)]
def evaluation(threads):
    e = tavrin.evaluate(s, rated, threads=threads)
    return e._replace(scores=e.scores.tobytes())
want = (s.pairs(pairs, threads=1).tobytes(),
        s.pairs_array(first, second, threads=1).tobytes(),
        s.neighbors("dog", k=5, threads=1),
        evaluation(1))
def same(threads):
    got = (s.pairs(pairs, threads=threads).tobytes(),
           s.pairs_array(first, second, threads=threads).tobytes(),
           s.neighbors("dog", k=5, threads=threads),
           evaluation(threads))
    assert got == want, threads
# About 3 GB: a few hundred thread stacks of 8 MB.
limit = 3_000_000 * 1024
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
same(1024)
# Then no room for a single stack more: the calling thread does the work.
with open("/proc/self/status") as status:
    size = [int(l.split()[1]) for l in status if l.startswith("VmSize")][0]
limit = (size + 2048) * 1024
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
same(4)
print("ok")
'''


def test_more_threads_than_the_system_gives_score_on_fewer():
    """Asked for more threads than an address-space limit leaves room for,
    the calls score on those they get, down to the calling thread, with
    the same numbers; never an abort of the interpreter."""
    done = subprocess.run([sys.executable, "-c", THREADS_UNDER_A_LIMIT,
                           str(SAMPLE_KB)], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "ok\n"
