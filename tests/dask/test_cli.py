"""tavrin-ws-dask, the program: the same output as tavrin-ws on a
LocalCluster it starts and on a cluster of `dask scheduler` and
`dask worker` processes; its failures and usage errors."""

from __future__ import annotations

import json
import os
import pty
import re
import signal
import subprocess
import sys
import time

import pytest

import tavrin.dask as td

from conftest import after_dashboard, run_cli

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
    assert after_dashboard(got.stderr).replace(b"tavrin-ws-dask:",
                                               b"tavrin-ws:") == want.stderr

    table = run_cli(tavrin_ws_dask, "neighbors", "--workers", "2", "--kb", sample_kb,
                    "--by", "word", "-k", "3", "--queries", "0:40", "--block", "7",
                    "-o", tmp_path / "table", "--stats")
    assert table.returncode == 0, table.stderr
    assert table.stdout.decode().strip() == str(tmp_path / "table")
    assert after_dashboard(table.stderr).decode().startswith(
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


@pytest.mark.parametrize("options, listing", [
    ([], dict(k=10)),                                   # ten per sense
    (["--min-score", "0.5"], dict(k=None, min_score=0.5)),  # every one
])
def test_neighbors_without_options_list_the_defaults(client, tavrin_ws_dask,
                                                     sample_kb, options, listing):
    printed = run_cli(tavrin_ws_dask, "neighbors", "--workers", "1", "--kb",
                      sample_kb, "--queries", "0:6", *options)
    assert printed.returncode == 0, printed.stderr
    text, _ = td.neighbor_table_text(sample_kb, by="entry", queries=range(0, 6),
                                     with_self=False, with_synonyms=True,
                                     per_word=False, senses="weighted",
                                     client=client, **listing)
    assert printed.stdout == text
    if listing["k"] == 10:
        assert len(text.splitlines()) == 60


def test_an_empty_query_range_is_an_empty_table(tavrin_ws_dask, sample_kb):
    # FROM may equal TO, at any place up to the dictionary's end.
    for queries in ("7:7", "669:669"):
        done = run_cli(tavrin_ws_dask, "neighbors", "--workers", "1", "--kb", sample_kb,
                       "--queries", queries)
        assert (done.returncode, done.stdout) == (0, b""), done.stderr
        assert after_dashboard(done.stderr) == b""


@pytest.mark.parametrize("args, status, message", [
    (["pairs", "x.tsv", "--alpha", "abc"], 2,
     "invalid value 'abc' for --alpha: expected a number greater than 0"),
    (["neighbors", "--senses", "best"], 2,
     "invalid value 'best' for --senses: expected weighted, max, first or ranked"),
    (["neighbors", "-k", "0"], 2, "invalid value '0'"),
    (["neighbors", "--queries", "5"], 2, "expected FROM:TO"),
    ([], 2, "missing COMMAND"),
    (["--k", "5", "neighbors"], 2, "unknown option '--k'"),
    (["neighbors", "--by", "word", "--block-size", "5"], 2,
     "unknown option '--block-size'"),
    (["--workers", "2", "neighbours"], 2,
     "unknown command 'neighbours' (did you mean 'neighbors'?)"),
    (["pairs", "x.tsv", "y.tsv"], 2, "unexpected argument 'y.tsv'"),
    (["pairs", "x.tsv", "--resume"], 2, "--resume needs -o DIR"),
    (["pairs", "x.tsv", "--wait", "0"], 2, "invalid value '0'"),
    (["--workers", "1", "pairs", "missing.tsv"], 1,
     "cannot open 'missing.tsv': No such file or directory"),
    (["--workers", "1", "pairs", "-"], 1, "cannot read pairs from standard input"),
    (["--workers", "1", "pairs", "."], 1, "cannot read '.': it is a directory"),
    # Every option's check, with the message that names it.
    (["--scheduler", "tcp://127.0.0.1:9", "--connect-timeout", "1", "--workers", "2",
      "neighbors"], 2, "error: --scheduler and --workers exclude each other"),
    (["neighbors", "--wait", "inf"], 2, "argument --wait: invalid value 'inf': "
     "expected a number of seconds greater than 0"),
    (["neighbors", "--connect-timeout", "-1"], 2, "argument --connect-timeout: "
     "invalid value '-1': expected a number of seconds greater than 0"),
    (["neighbors", "--connect-timeout", "soon"], 2, "argument --connect-timeout: "
     "invalid value 'soon': expected a number of seconds greater than 0"),
    (["--workers", "0", "neighbors"], 2,
     "argument --workers: invalid value '0': expected a whole number from 1"),
    (["--workers", "1.5", "neighbors"], 2,
     "argument --workers: invalid value '1.5': expected a whole number from 1"),
    (["neighbors", "--min-workers", "0"], 2,
     "argument --min-workers: invalid value '0': expected a whole number from 1"),
    (["pairs", "x.tsv", "--blocksize", "0"], 2,
     "argument --blocksize: invalid value '0': expected a whole number from 1"),
    (["neighbors", "--block", "-2"], 2,
     "argument --block: invalid value '-2': expected a whole number from 1"),
    (["neighbors", "--queries", "5:3"], 2, "argument --queries: invalid value '5:3': "
     "expected FROM:TO, whole numbers, FROM <= TO"),
    (["neighbors", "--queries", ":3"], 2, "argument --queries: invalid value ':3': "
     "expected FROM:TO, whole numbers, FROM <= TO"),
    (["neighbors", "--queries", "2:"], 2, "argument --queries: invalid value '2:': "
     "expected FROM:TO, whole numbers, FROM <= TO"),
    (["neighbors", "--w-def", "-1"], 2,
     "error: invalid value '-1' for --w-def: expected a number of at least 0"),
    (["neighbors", "--bonus", "1e39"], 2, "error: invalid value '1e39' for --bonus: "
     "expected a number of at most 3.40282e+38 (the largest float)"),
    (["neighbors", "--alpha", "1e-50"], 2, "error: invalid value '1e-50' for --alpha: "
     "too small"),
    (["pairs", "x.tsv", "--engine", "fast"], 2, "error: invalid value 'fast' for "
     "--engine: expected precomputed or library"),
    (["neighbors", "--measure", "closeness"], 2, "error: invalid value 'closeness' for "
     "--measure: expected similarity or relatedness"),
    (["neighbors", "--min-score", "nan"], 2,
     "error: invalid value 'nan' for min_score: expected a number"),
    (["neighbors", "--lang", "fr"], 2, "argument --lang: invalid choice: 'fr'"),
    # Before the command: an option's value is never taken for the command.
    (["--senses", "pairs", "neighbors"], 2, "error: invalid value 'pairs' for --senses: "
     "expected weighted, max, first or ranked"),
    (["--alpha=abc", "neighbors"], 2,
     "error: invalid value 'abc' for --alpha: expected a number greater than 0"),
    (["--frob=1", "neighbors"], 2, "error: unknown option '--frob'"),
    (["--workers", "1", "neighbors", "-o", "."], 1,
     "error: output directory '.' already exists; remove it or name another"),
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
    assert after_dashboard(got.stderr).replace(b"tavrin-ws-dask:",
                                               b"tavrin-ws:") == want.stderr
    assert sorted(os.listdir(tmp_path)) == ["bad.kb", "pairs.tsv"]


@pytest.mark.parametrize("edit, says", [
    (lambda data: data + b"# edited after the client looked\n",
     r"is not the client's file \(\d+ bytes, expected \d+ bytes with SHA-256 "),
    (lambda data: data.replace(b"car", b"caz", 1),
     r"is not the client's file \(same size, SHA-256 [0-9a-f]+ there, "),
], ids=["another size", "same size"])
def test_a_changed_copy_of_the_knowledge_base_is_refused(client, tmp_path, sample_kb,
                                                         edit, says):
    kb = tmp_path / "copy.kb"
    kb.write_bytes(sample_kb.read_bytes())
    ref = td.KnowledgeBaseRef.of(kb)
    kb.write_bytes(edit(kb.read_bytes()))
    with pytest.raises(td.KnowledgeBaseMismatch, match=says):
        td.neighbor_table(ref, 3, queries=range(0, 5), output=tmp_path / "t",
                          client=client)
    assert sorted(os.listdir(tmp_path)) == ["copy.kb"]


def test_a_knowledge_base_missing_on_a_worker_is_named(client, tmp_path, sample_kb):
    kb = tmp_path / "gone.kb"
    kb.write_bytes(sample_kb.read_bytes())
    ref = td.KnowledgeBaseRef.of(kb)
    kb.unlink()
    with pytest.raises(td.KnowledgeBaseMismatch) as raised:
        td.neighbor_table_text(ref, 3, queries=range(0, 5), client=client)
    assert re.fullmatch(
        rf"cannot open '{re.escape(str(kb))}' on \S+ \(pid \d+\): No such file or "
        r"directory; the knowledge base must be on shared storage or copied to every "
        r"worker at the same path", str(raised.value)), str(raised.value)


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


def start_scheduler(tmp_path):
    scheduler_file = tmp_path / "scheduler.json"
    proc = subprocess.Popen(
        [sys.executable, "-m", "distributed.cli.dask_scheduler", "--host",
         "127.0.0.1", "--port", "0", "--no-dashboard", "--scheduler-file",
         str(scheduler_file)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while not scheduler_file.exists() and time.monotonic() < deadline:
        time.sleep(0.1)
    return proc, json.loads(scheduler_file.read_text())["address"]


def test_no_scheduler_or_no_workers_is_said_at_once(tmp_path, tavrin_ws_dask, sample_kb):
    source = pairs_file(tmp_path)
    began = time.monotonic()
    lost = run_cli(tavrin_ws_dask, "--scheduler", "tcp://127.0.0.1:9",
                   "--connect-timeout", "1", "pairs", source, "--kb", sample_kb)
    assert lost.returncode == 1
    assert lost.stderr.decode() == ("tavrin-ws-dask: error: cannot reach the scheduler "
                                    "at tcp://127.0.0.1:9 within 1 s (--connect-timeout)\n")
    proc, address = start_scheduler(tmp_path)
    try:
        idle = run_cli(tavrin_ws_dask, "--scheduler", address, "--wait", "1",
                       "--min-workers", "2", "pairs", source, "--kb", sample_kb,
                       "-o", tmp_path / "out")
    finally:
        proc.terminate()
        proc.wait(timeout=30)
    assert idle.returncode == 1
    assert idle.stderr.decode() == (
        f"tavrin-ws-dask: error: 0 of 2 workers at the scheduler {address} after 1 s "
        "(--min-workers, --wait); start workers or wait longer\n")
    assert time.monotonic() - began < 30
    assert not [n for n in os.listdir(tmp_path) if n.startswith("out")]


def test_verbose_adds_the_traceback_and_the_cause(tmp_path, tavrin_ws_dask, sample_kb):
    missing = run_cli(tavrin_ws_dask, "--verbose", "--workers", "1", "pairs",
                      tmp_path / "missing.tsv", "--kb", sample_kb)
    assert missing.returncode == 1 and missing.stdout == b""
    lines = missing.stderr.decode().splitlines()
    assert lines[0] == "Traceback (most recent call last):"
    assert lines[-1] == (f"tavrin-ws-dask: error: cannot open '{tmp_path / 'missing.tsv'}': "
                         "No such file or directory")
    lost = run_cli(tavrin_ws_dask, "--scheduler", "tcp://127.0.0.1:9", "--connect-timeout",
                   "1", "--verbose", "neighbors", "--kb", sample_kb)
    assert lost.returncode == 1
    last = lost.stderr.decode().splitlines()[-1]
    assert re.fullmatch(r"tavrin-ws-dask: error: cannot reach the scheduler at "
                        r"tcp://127\.0\.0\.1:9 within 1 s \(--connect-timeout\) \(.+\)",
                        last), last


def test_the_progress_line_counts_parts_and_fills_its_bar():
    import io

    from tavrin.dask.cli import _Progress
    out = io.StringIO()
    progress = _Progress(out)
    progress.end()  # nothing shown yet: nothing to end
    assert out.getvalue() == ""
    for done, total in ((0, 4), (1, 4), (2, 3), (4, 4), (0, 0)):
        progress(done, total)
    progress.end()
    progress.end()
    bar = "tavrin-ws-dask: [{}] {} parts {}"
    assert out.getvalue().split("\r")[1:] == [
        bar.format("." * 30, "0/4", "  0%"),
        bar.format("#" * 7 + "." * 23, "1/4", " 25%"),
        bar.format("#" * 20 + "." * 10, "2/3", " 66%"),
        bar.format("#" * 30, "4/4", "100%"),
        bar.format("#" * 30, "0/0", "100%") + "\n",   # no parts: all done
    ]


def test_a_progress_bar_on_a_terminal(tmp_path, tavrin_ws_dask, sample_kb):
    source = pairs_file(tmp_path)
    main, terminal = pty.openpty()
    try:
        done = subprocess.run([str(tavrin_ws_dask), "--workers", "1", "pairs",
                               str(source), "--kb", str(sample_kb), "--blocksize", "100"],
                              stdout=subprocess.PIPE, stderr=terminal, timeout=120)
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(main, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
    finally:
        os.close(main)
    assert done.returncode == 0
    assert re.search(rb"\r\S+: \[#{30}\] (\d+)/\1 parts 100%\r?\n", shown), shown


@pytest.fixture(scope="module")
def long_table(tmp_path_factory, generated_kb, tavrin_ws_dask):
    """A neighbour table of many small parts, and its complete output."""
    args = ["neighbors", "--kb", str(generated_kb), "-k", "3", "--block", "4"]
    out = tmp_path_factory.mktemp("reference") / "table"
    done = run_cli(tavrin_ws_dask, "--workers", "2", *args, "-o", out, timeout=200)
    assert done.returncode == 0, done.stderr
    return args, b"".join((out / p).read_bytes() for p in sorted(os.listdir(out)))


@pytest.mark.parametrize("name, ignored", [
    ("SIGTERM", False), ("SIGHUP", False),
    ("SIGINT", True),  # a client started in the background by a script
])
def test_a_signal_stops_the_job_in_one_line_and_resume_finishes_it(
        tmp_path, tavrin_ws_dask, long_table, name, ignored):
    args, want = long_table
    out = tmp_path / "table"
    number = getattr(signal, name)
    before = (lambda: signal.signal(signal.SIGINT, signal.SIG_IGN)) if ignored else None
    proc = subprocess.Popen([str(tavrin_ws_dask), "--workers", "2", *args, "-o", str(out)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=before)
    try:
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            partial = [d for d in os.listdir(tmp_path) if ".partial-" in d]
            if partial and len(os.listdir(tmp_path / partial[0])) > 8:
                break
            time.sleep(0.02)
        proc.send_signal(number)
        stdout, stderr = proc.communicate(timeout=60)
    finally:
        proc.kill()
    assert proc.returncode == 128 + number
    assert stdout == b""
    lines = after_dashboard(stderr).decode().splitlines()
    assert len(lines) == 1, stderr
    assert re.fullmatch(rf"tavrin-ws-dask: stopped by {name}; (\d+) of 1000 parts kept in "
                        rf"'{re.escape(str(out))}\.partial-[0-9a-f]+' for --resume",
                        lines[0]), lines[0]
    assert not out.exists()

    resumed = run_cli(tavrin_ws_dask, "--workers", "2", *args, "-o", out, "--resume",
                      timeout=200)
    assert resumed.returncode == 0, resumed.stderr
    assert b"".join((out / p).read_bytes() for p in sorted(os.listdir(out))) == want
    assert os.listdir(tmp_path) == ["table"]
