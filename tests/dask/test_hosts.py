"""tavrin-ws-dask on three hosts: network namespaces joined by a bridge, a
scheduler host (where the client runs too) and two worker hosts of two
worker processes each, every host with its own name and, where a case asks,
its own copy of the files. A worker host killed or cut off mid-job, a copy
that differs on one host, SIGTERM to the client, a scheduler without
workers, workers all gone mid-job and a scheduler killed mid-job each end with the complete output, the same as one process's, or
a one-line refusal; nothing is left but what --resume needs.

Needs root (or CAP_SYS_ADMIN and CAP_NET_ADMIN) for ip netns, unshare and
mount; skipped with the reason elsewhere. Dask's timeouts are shortened
(environment) so that "longer than the timeout" takes seconds.
"""

from __future__ import annotations

import os
import re
import shutil
import signal
import subprocess
import sys
import time

import pytest

from conftest import BUILD, after_dashboard, run_cli

pytestmark = pytest.mark.timeout(300)

PREFIX = f"tv{os.getpid() % 100000}"
SWITCH = f"{PREFIX}sw"
HOSTS = {"sched": "10.77.0.1", "h1": "10.77.0.2", "h2": "10.77.0.3"}
SCHEDULER = f"tcp://{HOSTS['sched']}:8786"
# A worker cut off for longer than this is dropped by the scheduler; a
# client or worker that cannot connect gives up after the connect timeout.
TIMEOUTS = {
    "DASK_DISTRIBUTED__SCHEDULER__WORKER_TTL": "4s",
    "DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT": "3s",
    "DASK_DISTRIBUTED__COMM__TIMEOUTS__TCP": "12s",
}


def _run(*args, check=True):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=30,
                          check=check)


def _why_not() -> str | None:
    if shutil.which("ip") is None or shutil.which("unshare") is None:
        return "needs ip (iproute2) and unshare (util-linux)"
    if os.geteuid() != 0:
        return "needs root to make network namespaces"
    probe = f"{PREFIX}probe"
    made = _run("ip", "netns", "add", probe, check=False)
    if made.returncode != 0:
        return f"cannot make a network namespace: {made.stderr.strip()}"
    _run("ip", "netns", "del", probe, check=False)
    return None


def ns(host: str) -> str:
    return f"{PREFIX}{host}"


def pids_in(host: str):
    done = _run("ip", "netns", "pids", ns(host), check=False)
    return [int(p) for p in done.stdout.split()]


def kill_host(host: str) -> None:
    for _ in range(20):
        pids = pids_in(host)
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.1)


class Network:
    """The namespaces, the bridge, and the processes started in them."""

    def __init__(self, root):
        self.root = root
        self.env = dict(os.environ, PYTHONPATH=str(BUILD / "python"), **TIMEOUTS)
        self.env.pop("TAVRIN_KB", None)
        _run("ip", "netns", "add", SWITCH)
        _run("ip", "-n", SWITCH, "link", "add", "br0", "type", "bridge")
        _run("ip", "-n", SWITCH, "link", "set", "br0", "up")
        for host, address in HOSTS.items():
            _run("ip", "netns", "add", ns(host))
            _run("ip", "link", "add", "eth0", "netns", ns(host), "type", "veth",
                 "peer", "name", f"p{host}", "netns", SWITCH)
            _run("ip", "-n", SWITCH, "link", "set", f"p{host}", "master", "br0", "up")
            _run("ip", "-n", ns(host), "addr", "add", f"{address}/24", "dev", "eth0")
            _run("ip", "-n", ns(host), "link", "set", "eth0", "up")
            _run("ip", "-n", ns(host), "link", "set", "lo", "up")

    def start(self, host, command, files=None, **popen):
        """`command` on `host`, under the host's name, with `files`
        (a directory) mounted over the shared data directory."""
        mount = (f"mount --bind {files} {self.root / 'data'} && " if files else "")
        script = f"hostname {host} && {mount}exec \"$@\""
        return subprocess.Popen(
            ["ip", "netns", "exec", ns(host), "unshare", "--mount", "--uts",
             "sh", "-c", script, "sh", *map(str, command)], env=self.env, **popen)

    def scheduler(self):
        return self.start("sched", [sys.executable, "-m", "distributed.cli.dask_scheduler",
                                    "--host", HOSTS["sched"], "--port", "8786",
                                    "--no-dashboard"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def workers(self, host, files=None):
        return self.start(host, [sys.executable, "-m", "distributed.cli.dask_worker",
                                 SCHEDULER, "--nworkers", "2", "--nthreads", "1",
                                 "--no-dashboard", "--host", HOSTS[host]],
                          files=files, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)

    def client(self, *args, **popen):
        command = [BUILD / "python" / "tavrin-ws-dask", "--scheduler", SCHEDULER,
                   "--connect-timeout", "5", *args]
        return self.start("sched", command, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, **popen)

    def job(self, *args, timeout=120):
        proc = self.client(*args)
        try:
            out, err = proc.communicate(timeout=timeout)
        finally:
            proc.kill()
        return proc.returncode, out, err

    def cut(self, host, up=False):
        _run("ip", "-n", SWITCH, "link", "set", f"p{host}", "up" if up else "down")

    def close(self):
        for host in HOSTS:
            kill_host(host)
        for name in [ns(h) for h in HOSTS] + [SWITCH]:
            _run("ip", "netns", "del", name, check=False)


@pytest.fixture(scope="module")
def network(tmp_path_factory):
    reason = _why_not()
    if reason:
        pytest.skip(f"multi-host test skipped: {reason}")
    root = tmp_path_factory.mktemp("hosts")
    net = Network(root)
    try:
        yield net
    finally:
        net.close()


def parts_of(directory):
    return b"".join((directory / p).read_bytes() for p in sorted(os.listdir(directory)))


def wait_for_parts(root, at_least, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        partial = [d for d in os.listdir(root) if ".partial-" in d]
        if partial and len([n for n in os.listdir(root / partial[0])
                            if n.startswith("part-")]) >= at_least:
            return
        time.sleep(0.05)
    raise AssertionError(f"fewer than {at_least} parts after {timeout} s")


def one_line(err: bytes) -> str:
    """The one line after the dashboard's (printed once the workers are
    there)."""
    if err.startswith(b"tavrin-ws-dask: dashboard "):
        err = after_dashboard(err)
    lines = err.decode().splitlines()
    assert len(lines) == 1, err
    return lines[0]


def test_faults_on_three_hosts(network, tmp_path, generated_kb, tavrin_ws, tavrin_ws_dask):
    root = network.root
    data, other = root / "data", root / "other"
    data.mkdir()
    other.mkdir()
    kb = data / "gen.kb"
    kb.write_bytes(generated_kb.read_bytes())
    pairs = data / "pairs.tsv"
    words = subprocess.run(
        [sys.executable, "-c", "import sys, tavrin; kb = tavrin.KnowledgeBase.load("
         "sys.argv[1]); print(*sorted({kb.word(e) for e in range(0, len(kb), 37)}))",
         str(kb)], capture_output=True, check=True, timeout=60,
        env=network.env).stdout.split()
    assert len(words) > 60
    pairs.write_bytes(b"".join(b"%s\t%s\n" % (a, b) for a in words[:40]
                               for b in words[:60]) * 20)
    # The other copies: same sizes, other bytes.
    (other / "pairs.tsv").write_bytes(pairs.read_bytes()[::-1])
    (other / "gen.kb").write_bytes(kb.read_bytes().replace(b"a", b"b", 1))
    assert (other / "gen.kb").read_bytes() != kb.read_bytes()

    table = ["neighbors", "--kb", kb, "-k", "4", "--block", "8"]
    want_table = run_cli(tavrin_ws_dask, "--workers", "2", *table, timeout=200).stdout
    want_pairs = run_cli(tavrin_ws, "pairs", pairs, "--kb", kb).stdout
    assert want_table and want_pairs.count(b"\n") == pairs.read_bytes().count(b"\n")

    # A scheduler with no workers: refused after --wait, nothing made.
    scheduler = network.scheduler()
    code, _, err = network.job("--wait", "2", *table, "-o", root / "t0")
    assert code == 1
    assert one_line(err) == (f"tavrin-ws-dask: error: 0 of 1 workers at the scheduler "
                             f"{SCHEDULER} after 2 s (--min-workers, --wait); start "
                             "workers or wait longer")
    assert not [n for n in os.listdir(root) if n.startswith("t0")]

    # A worker host killed mid-job: its unfinished parts run elsewhere.
    network.workers("h1")
    network.workers("h2")
    proc = network.client("--min-workers", "4", "--wait", "60", *table, "-o", root / "t1")
    wait_for_parts(root, 20)
    kill_host("h2")
    out, err = proc.communicate(timeout=120)
    assert proc.returncode == 0, err
    assert parts_of(root / "t1") == want_table

    # A host cut off for longer than the timeout: the same.
    network.workers("h2")
    proc = network.client("--min-workers", "4", "--wait", "60", "pairs", pairs, "--kb", kb,
                          "--blocksize", "2000", "-o", root / "p1")
    wait_for_parts(root, 3)
    network.cut("h2")
    time.sleep(8)
    network.cut("h2", up=True)
    out, err = proc.communicate(timeout=120)
    assert proc.returncode == 0, err
    assert parts_of(root / "p1") == want_pairs
    # A worker cut off that long may have ended for good (the docs say to
    # run workers under a supervisor): start the host afresh.
    kill_host("h2")

    # Other copies of the pair file and the knowledge base on h2: refused
    # with a line naming the host and both hashes, nothing left.
    network.workers("h2", files=other)
    for args, what in [(["pairs", pairs, "--kb", kb, "--blocksize", "2000"], "pair file"),
                       (table, "knowledge base")]:
        code, _, err = network.job("--min-workers", "4", "--wait", "60", *args,
                                   "-o", root / "p2")
        assert code == 1, err
        line = one_line(err)
        assert re.fullmatch(
            rf"tavrin-ws-dask: error: '{re.escape(str(data))}/\S+' on h2 \(pid \d+\) is not "
            rf"the client's file.*SHA-256 [0-9a-f]{{64}} there, [0-9a-f]{{64}} on the "
            rf"client.*", line), (what, line)
        assert not [n for n in os.listdir(root) if n.startswith("p2")]
    kill_host("h2")
    network.workers("h2")

    # SIGTERM to the client: one line, the finished parts kept, and --resume
    # finishes the same output.
    proc = network.client("--min-workers", "4", "--wait", "60", *table, "-o", root / "t2")
    wait_for_parts(root, 20)
    proc.send_signal(signal.SIGTERM)
    out, err = proc.communicate(timeout=60)
    assert proc.returncode == 128 + signal.SIGTERM
    assert re.fullmatch(r"tavrin-ws-dask: stopped by SIGTERM; \d+ of \d+ parts kept in "
                        r"'\S+/t2\.partial-[0-9a-f]+' for --resume", one_line(err))
    code, _, err = network.job("--min-workers", "4", "--wait", "60", *table, "-o",
                               root / "t2", "--resume")
    assert code == 0, err
    assert parts_of(root / "t2") == want_table
    assert not [n for n in os.listdir(root) if ".partial-" in n]

    # Every worker host gone mid-job for longer than --wait: one line, the
    # finished parts kept; --resume on new workers finishes the same output.
    proc = network.client("--min-workers", "4", "--wait", "3", *table, "-o", root / "t4")
    wait_for_parts(root, 20)
    kill_host("h1")
    kill_host("h2")
    out, err = proc.communicate(timeout=60)
    assert proc.returncode == 1
    assert re.fullmatch(rf"tavrin-ws-dask: error: no workers at the scheduler {SCHEDULER} "
                        r"for 3 s; start workers and run again; \d+ of \d+ parts kept in "
                        r"'\S+/t4\.partial-[0-9a-f]+' for --resume", one_line(err))
    network.workers("h1")
    network.workers("h2")
    code, _, err = network.job("--min-workers", "4", "--wait", "60", *table, "-o",
                               root / "t4", "--resume")
    assert code == 0, err
    assert parts_of(root / "t4") == want_table

    # The scheduler killed mid-job and started again: the client says so in
    # one line and keeps the finished parts; --resume on the new scheduler
    # finishes the same output.
    proc = network.client("--min-workers", "4", "--wait", "5", *table, "-o", root / "t3")
    wait_for_parts(root, 20)
    scheduler.kill()
    scheduler.wait(timeout=30)
    out, err = proc.communicate(timeout=60)
    assert proc.returncode == 1
    assert re.fullmatch(rf"tavrin-ws-dask: error: lost the scheduler at {SCHEDULER} "
                        r"\(it ended or was restarted, or the network to it failed\); "
                        r"\d+ of \d+ parts kept in '\S+/t3\.partial-[0-9a-f]+' for "
                        r"--resume", one_line(err))
    kill_host("h1")
    kill_host("h2")
    network.scheduler()
    network.workers("h1")
    code, _, err = network.job("--min-workers", "2", "--wait", "60", *table, "-o",
                               root / "t3", "--resume")
    assert code == 0, err
    assert parts_of(root / "t3") == want_table
    assert not [n for n in os.listdir(root) if ".partial-" in n]
