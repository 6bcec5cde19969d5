"""tavrin-ws-dask, the program: the same output as tavrin-ws on a
LocalCluster it starts and on a cluster of `dask scheduler` and
`dask worker` processes; its failures and usage errors."""

from __future__ import annotations

import json
import os
import subprocess
import sys
import time

import pytest

import tavrin.dask as td

from conftest import run_cli

pytestmark = pytest.mark.timeout(240)


def pairs_file(tmp_path):
    path = tmp_path / "pairs.tsv"
    path.write_bytes(b"car\tbus\nzebra\tcar\n\ndog\tcat\tkept\r\nhot\tcold\n" * 25)
    return path


def test_pairs_and_neighbors_on_a_local_cluster(tmp_path, tavrin_ws, tavrin_ws_dask,
                                                sample_kb):
    source = pairs_file(tmp_path)
    want = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb, "--senses", "ranked")
    got = run_cli(tavrin_ws_dask, "--workers", "2", "pairs", source, "--kb", sample_kb,
                  "--senses", "ranked", "--blocksize", "40")
    assert got.returncode == 0, got.stderr
    assert got.stdout == want.stdout
    assert got.stderr.replace(b"tavrin-ws-dask:", b"tavrin-ws:") == want.stderr

    table = run_cli(tavrin_ws_dask, "neighbors", "--workers", "2", "--kb", sample_kb,
                    "--by", "word", "-k", "3", "--queries", "0:40", "--block", "7",
                    "-o", tmp_path / "table", "--stats")
    assert table.returncode == 0, table.stderr
    assert table.stdout.decode().strip() == str(tmp_path / "table")
    assert table.stderr.decode().startswith(
        "tavrin-ws-dask: 40 queries, 120 rows in ")
    assert "on 2 workers; peak resident memory per worker " in table.stderr.decode()
    parts = sorted(os.listdir(tmp_path / "table"))
    assert len(parts) == 6
    written = b"".join((tmp_path / "table" / p).read_bytes() for p in parts)
    printed = run_cli(tavrin_ws_dask, "neighbors", "--workers", "1", "--kb", sample_kb,
                      "--by", "word", "-k", "3", "--queries", "0:40")
    assert printed.returncode == 0 and printed.stdout == written
    first_word = written.split(b"\t", 1)[0].decode()
    alone = run_cli(tavrin_ws, "neighbors", first_word, "-k", "3", "--kb", sample_kb)
    assert written.startswith(b"".join(first_word.encode() + b"\t" + line + b"\n"
                                       for line in alone.stdout.splitlines()))


@pytest.mark.parametrize("args, status, message", [
    (["pairs", "x.tsv", "--alpha", "abc"], 2,
     "invalid value 'abc' for --alpha: expected a number greater than 0"),
    (["neighbors", "--senses", "best"], 2,
     "invalid value 'best' for --senses: expected max, first or ranked"),
    (["neighbors", "-k", "0"], 2, "invalid value '0'"),
    (["neighbors", "--queries", "5"], 2, "expected FROM:TO"),
    ([], 2, "missing COMMAND"),
    (["--workers", "1", "pairs", "missing.tsv"], 1,
     "cannot open 'missing.tsv': No such file or directory"),
    (["--workers", "1", "pairs", "-"], 1, "cannot read pairs from standard input"),
])
def test_usage_errors_and_failures(tmp_path, tavrin_ws_dask, sample_kb, args, status,
                                   message):
    done = subprocess.run([str(tavrin_ws_dask), *args, "--kb", str(sample_kb)]
                          if args else [str(tavrin_ws_dask)],
                          capture_output=True, timeout=120, cwd=tmp_path)
    assert done.returncode == status
    assert done.stdout == b""
    first = done.stderr.decode().splitlines()[0]
    assert first.startswith("tavrin-ws-dask: error: ") and message in first
    if status == 2:
        assert "usage:" in done.stderr.decode()


def test_malformed_knowledge_base_is_reported_with_its_line(tmp_path, tavrin_ws,
                                                            tavrin_ws_dask):
    bad = tmp_path / "bad.kb"
    bad.write_text("role agent\nconcept thing\nentry x n = nothing\n")
    source = pairs_file(tmp_path)
    want = run_cli(tavrin_ws, "pairs", source, "--kb", bad)
    got = run_cli(tavrin_ws_dask, "--workers", "1", "pairs", source, "--kb", bad,
                  "-o", tmp_path / "out")
    assert want.returncode == got.returncode == 1
    assert want.stderr.decode().startswith(f"tavrin-ws: error: {bad}:3:13: ")
    assert got.stderr.replace(b"tavrin-ws-dask:", b"tavrin-ws:") == want.stderr
    assert sorted(os.listdir(tmp_path)) == ["bad.kb", "pairs.tsv"]


def test_a_changed_copy_of_the_knowledge_base_is_refused(client, tmp_path, sample_kb):
    kb = tmp_path / "copy.kb"
    kb.write_bytes(sample_kb.read_bytes())
    ref = td.KnowledgeBaseRef.of(kb)
    with open(kb, "ab") as f:
        f.write(b"# edited after the client looked\n")
    with pytest.raises(td.KnowledgeBaseMismatch, match="is not the client's file"):
        td.neighbor_table(ref, 3, queries=range(0, 5), output=tmp_path / "t",
                          client=client)
    assert sorted(os.listdir(tmp_path)) == ["copy.kb"]


def test_a_cluster_of_scheduler_and_worker_processes(tmp_path, tavrin_ws, tavrin_ws_dask,
                                                     sample_kb):
    """The commands of docs/distributed.md, on loopback."""
    dask = [sys.executable, "-m", "distributed.cli.dask_scheduler"]
    scheduler_file = tmp_path / "scheduler.json"
    procs = [subprocess.Popen(dask + ["--host", "127.0.0.1", "--port", "0",
                                      "--no-dashboard",
                                      "--scheduler-file", str(scheduler_file)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    try:
        deadline = time.monotonic() + 60
        while not scheduler_file.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        address = json.loads(scheduler_file.read_text())["address"]
        procs.append(subprocess.Popen(
            [sys.executable, "-m", "distributed.cli.dask_worker", address,
             "--nworkers", "2", "--nthreads", "1", "--no-dashboard",
             "--host", "127.0.0.1"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        source = pairs_file(tmp_path)
        want = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb)
        got = run_cli(tavrin_ws_dask, "pairs", source, "--kb", sample_kb,
                      "--scheduler", address, "--blocksize", "64", "-o", tmp_path / "out")
        assert got.returncode == 0, got.stderr
        parts = sorted(os.listdir(tmp_path / "out"))
        assert len(parts) > 5
        assert b"".join((tmp_path / "out" / p).read_bytes() for p in parts) == want.stdout
    finally:
        for p in reversed(procs):
            p.terminate()
        for p in procs:
            try:
                p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
