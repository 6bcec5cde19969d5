"""Fixtures of the tavrin.dask tests: the build tree's programs, knowledge
bases, and LocalClusters of worker processes on loopback.

Run by scripts/test-all as
    PYTHONPATH=build/python python3 -m pytest tests/dask
with TAVRIN_BUILD_DIR naming the build tree (default: build/).
"""

from __future__ import annotations

import os
import re
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("TAVRIN_BUILD_DIR", ROOT / "build")).resolve()
SAMPLE_KB = ROOT / "data" / "tavrin-sample.kb"

# Every program and worker process the tests start inherits this: a crash
# (SIGSEGV, SIGABRT, ...) in any of them then prints each thread's Python
# stack to its standard error, which a failing test shows, instead of only
# a negative exit status.
os.environ.setdefault("PYTHONFAULTHANDLER", "1")


def program(*parts) -> Path:
    path = BUILD.joinpath(*parts)
    if not path.exists():
        pytest.fail(f"{path} not built (TAVRIN_BUILD_DIR={BUILD})")
    return path


@pytest.fixture(scope="session")
def tavrin_ws():
    return program("tools", "tavrin-ws", "tavrin-ws")


@pytest.fixture(scope="session")
def tavrin_ws_dask():
    return program("python", "tavrin-ws-dask")


@pytest.fixture(scope="session")
def sample_kb(tmp_path_factory):
    # A copy, so that the tests never depend on what else reads the bundled one.
    copy = tmp_path_factory.mktemp("sample") / "tavrin-sample.kb"
    copy.write_bytes(SAMPLE_KB.read_bytes())
    return copy


@pytest.fixture(scope="session")
def generated_kb(tmp_path_factory):
    """4,000 generated entries: big enough that a table takes some seconds."""
    path = tmp_path_factory.mktemp("generated") / "gen4000.kb"
    subprocess.run([str(program("tools", "kb-generate", "tavrin-kb-generate")),
                    "--entries", "4000", "--seed", "7", "-o", str(path)],
                   check=True, timeout=60)
    return path


def start_cluster(workers: int):
    from distributed import Client, LocalCluster

    cluster = LocalCluster(n_workers=workers, threads_per_worker=1,
                           processes=True, host="127.0.0.1",
                           dashboard_address="127.0.0.1:0", silence_logs=40)
    client = Client(cluster, timeout=60)
    client.wait_for_workers(workers, timeout=60)
    return cluster, client


@pytest.fixture(scope="module")
def client():
    """Three worker processes, one thread each."""
    cluster, client = start_cluster(3)
    yield client
    client.close()
    cluster.close()


def run_cli(path, *args, input=None, timeout=120):
    return subprocess.run([str(path), *map(str, args)], input=input,
                          capture_output=True, timeout=timeout)


def after_dashboard(stderr: bytes) -> bytes:
    """The program's standard error after the line naming the dashboard,
    which it prints first once the cluster is there."""
    first, _, rest = stderr.partition(b"\n")
    assert re.fullmatch(rb"tavrin-ws-dask: dashboard (http://\S+|none \(the "
                        rb"scheduler runs without one\))", first), stderr
    return rest
