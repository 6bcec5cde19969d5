"""Jobs that write a directory: a pair file checked block by block on the
workers, parts kept for a resume when a job is interrupted, and outputs that
two jobs, or a job and something else, would both write."""

from __future__ import annotations

import fcntl
import json
import os

import pytest

import tavrin.dask as td
from tavrin.dask import _jobs

from conftest import run_cli

pytestmark = pytest.mark.timeout(180)


def pair_file(tmp_path, lines=400):
    path = tmp_path / "pairs.tsv"
    path.write_bytes(b"car\tbus\nzebra\tcar\n\ndog\tcat\tkept\r\n" * (lines // 4))
    return path


def partials(tmp_path):
    return sorted(d for d in os.listdir(tmp_path) if ".partial-" in d)


@pytest.mark.parametrize("edit, message", [
    (lambda p: p.write_bytes(p.read_bytes().replace(b"zebra", b"zebu!")),
     r"have SHA-256 [0-9a-f]{64} there, [0-9a-f]{64} on the client \(same size"),
    (lambda p: p.write_bytes(p.read_bytes()[:-7]), r"bytes, the client's has \d+"),
    (lambda p: p.unlink(), r"No such file or directory; the pair file must be on "
                           r"shared storage or copied to every worker at the same path"),
])
def test_a_pair_file_that_differs_on_a_worker_is_refused(client, tmp_path, sample_kb,
                                                         edit, message):
    source = pair_file(tmp_path)
    job = _jobs.PairFileJob(source, sample_kb, 500, "max", {}, client)
    job.plan(None)  # as the client saw the file
    edit(source)
    with pytest.raises(td.InputMismatch, match=r"on \S+ \(pid \d+\)") as raised:
        _jobs.write_parts(job, tmp_path / "out")
    assert __import__("re").search(message, str(raised.value))
    assert partials(tmp_path) == [] and not (tmp_path / "out").exists()


class StopAfter:
    """A progress callback that interrupts the job after `parts` parts."""

    def __init__(self, parts):
        self.parts = parts

    def __call__(self, done, total):
        if done >= self.parts:
            raise KeyboardInterrupt


def test_an_interrupted_job_resumes_with_its_finished_parts(client, tmp_path, sample_kb,
                                                            tavrin_ws):
    source = pair_file(tmp_path, 2000)
    want = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb).stdout
    out = tmp_path / "out"
    with pytest.raises(KeyboardInterrupt) as raised:
        td.score_pair_file(source, sample_kb, output=out, blocksize=1000,
                           client=client, progress=StopAfter(5))
    partial, kept, total = raised.value.kept
    assert partials(tmp_path) == [os.path.basename(partial)]
    assert 5 <= kept < total
    parts = sorted(n for n in os.listdir(partial) if n.startswith("part-"))
    mtimes = {n: os.stat(os.path.join(partial, n)).st_mtime_ns for n in parts}

    # Not taken up unasked, nor by another job.
    with pytest.raises(td.OutputInUse, match="run again with --resume"):
        td.score_pair_file(source, sample_kb, output=out, client=client)
    with pytest.raises(td.OutputInUse, match=r"its options differ"):
        td.score_pair_file(source, sample_kb, output=out, client=client,
                           resume=True, senses="first")

    counts = td.score_pair_file(source, sample_kb, output=out, client=client,
                                resume=True)
    assert counts["resumed_parts"] == kept
    assert b"".join(open(p, "rb").read() for p in counts["parts"]) == want
    assert counts["pairs"] == 1500 and counts["lines"] == 2000
    assert sorted(os.listdir(out)) == [os.path.basename(p) for p in counts["parts"]]
    # The kept parts were not written again.
    still = [n for n in parts
             if os.stat(out / n).st_mtime_ns == mtimes[n]]
    assert len(still) >= kept
    assert partials(tmp_path) == []


def test_a_resume_keeps_only_the_parts_its_journal_records_whole(client, tmp_path,
                                                                  sample_kb, tavrin_ws):
    """As a client killed while it wrote leaves them: a part cut short, a
    journal line cut off, a temporary file of a part being written."""
    source = pair_file(tmp_path, 2000)
    want = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb).stdout
    out = tmp_path / "out"
    with pytest.raises(KeyboardInterrupt) as raised:
        td.score_pair_file(source, sample_kb, output=out, blocksize=1000,
                           client=client, progress=StopAfter(4))
    partial, kept, total = raised.value.kept
    journal = os.path.join(partial, ".done")
    with open(journal, encoding="utf-8") as f:
        first = json.loads(f.readline())
    cut = os.path.join(partial, first["name"])
    with open(cut, "r+b") as f:
        f.truncate(first["size"] - 1)
    with open(journal, "a", encoding="utf-8") as f:
        f.write('{"name": "part-0')
    stray = os.path.join(partial, ".part-00001.tsv.tmp-1-0")
    with open(stray, "wb") as f:
        f.write(b"half a part")

    counts = td.score_pair_file(source, sample_kb, output=out, client=client,
                                resume=True)
    assert counts["resumed_parts"] == kept - 1
    assert b"".join(open(p, "rb").read() for p in counts["parts"]) == want
    assert sorted(os.listdir(out)) == [os.path.basename(p) for p in counts["parts"]]
    assert partials(tmp_path) == []


def test_a_second_job_on_the_same_output_is_refused_at_once(client, tmp_path,
                                                            sample_kb):
    source = pair_file(tmp_path)
    with pytest.raises(KeyboardInterrupt) as raised:
        td.score_pair_file(source, sample_kb, output=tmp_path / "out", blocksize=500,
                           client=client, progress=StopAfter(1))
    partial = raised.value.kept[0]
    # As if the first job still ran: it holds its manifest locked.
    with open(os.path.join(partial, ".job")) as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        for resume in (False, True):
            with pytest.raises(td.OutputInUse, match="another job is writing"):
                td.score_pair_file(source, sample_kb, output=tmp_path / "out",
                                   client=client, resume=resume)
    assert partials(tmp_path) == [os.path.basename(partial)]


def test_an_output_made_meanwhile_is_not_replaced(client, tmp_path, sample_kb):
    source = pair_file(tmp_path)
    out = tmp_path / "out"

    def make_out(done, total):
        if done == total:
            out.mkdir()

    with pytest.raises(td.OutputInUse, match="was created by something else") as raised:
        td.score_pair_file(source, sample_kb, output=out, blocksize=500,
                           client=client, progress=make_out)
    assert os.listdir(out) == []
    # The finished output is left where the message says.
    left = str(raised.value).rsplit("'", 2)[-2]
    assert sorted(os.listdir(left))[0] == "part-00000.tsv"


def test_an_output_directory_missing_on_a_worker_is_named(client, tmp_path, sample_kb):
    from tavrin.dask import _options, _tasks

    source = pair_file(tmp_path)
    job = _jobs.PairFileJob(source, sample_kb, None, "max", {}, client)
    job.plan(None)
    task = client.submit(_tasks.pair_part, job.ref, _options.ScoringOptions(),
                         job.blocks[0], str(tmp_path / "gone"), "part-00000.tsv")
    with pytest.raises(td.InputMismatch, match=r"the output directory '\S+/gone' does not "
                       r"exist on \S+ \(pid \d+\): -o must name shared storage"):
        task.result()


def test_the_default_block_size_spreads_a_small_file(client, tmp_path, sample_kb):
    # About a megabyte: one 4 MiB block would leave two of three workers idle.
    source = pair_file(tmp_path, 150000)
    counts = td.score_pair_file(source, sample_kb, output=tmp_path / "out", client=client)
    assert len(counts["parts"]) >= 3
    assert counts["lines"] == 150000
