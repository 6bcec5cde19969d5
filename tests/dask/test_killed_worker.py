"""A worker process killed in the middle of a neighbour table: Dask runs its
unfinished tasks again elsewhere, keeps what it had finished, and the output
is complete and the same."""

from __future__ import annotations

import json
import os
import signal
import threading
import time

import pytest

import tavrin.dask as td

from conftest import start_cluster

pytestmark = pytest.mark.timeout(300)


def test_output_is_complete_and_identical_after_a_worker_is_killed(
        tmp_path, generated_kb):
    cluster, client = start_cluster(3)
    try:
        job = dict(k=5, by="entry", queries=range(0, 2400), block_size=20,
                   client=client)
        reference = td.neighbor_table(generated_kb, output=tmp_path / "reference", **job)
        blocks = len(reference["parts"])
        assert blocks == 120

        pids = client.run(os.getpid)
        killed = {}

        def kill_one_busy_worker():
            # Wait for the job's partial directory and a few parts whose
            # results reached the client (its journal), then kill a worker
            # that has finished one of them and has a task running.
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline and "pid" not in killed:
                partial = [d for d in os.listdir(tmp_path) if d.startswith("table.partial-")]
                if partial:
                    try:
                        journal = (tmp_path / partial[0] / ".done").read_text()
                    except OSError:
                        journal = ""
                    finished = {json.loads(line)["stats"]["pid"]
                                for line in journal.splitlines()[:-1]}
                    done = [n for n in os.listdir(tmp_path / partial[0])
                            if n.startswith("part-")]
                    if 5 <= len(done) < blocks // 2:
                        busy = [a for a, keys in client.processing().items()
                                if keys and pids.get(a) in finished]
                        if busy:
                            killed["pid"] = pids[busy[0]]
                            os.kill(pids[busy[0]], signal.SIGKILL)
                            return
                    elif len(done) >= blocks // 2:
                        return
                time.sleep(0.01)

        killer = threading.Thread(target=kill_one_busy_worker)
        killer.start()
        summary = td.neighbor_table(generated_kb, output=tmp_path / "table", **job)
        killer.join()

        assert "pid" in killed, "the job ended before a worker could be killed"
        # The parts it had handed over are kept, not computed again (else
        # every one of its parts would name another worker).
        assert killed["pid"] in summary["worker_pids"]
        with pytest.raises(ProcessLookupError):
            os.kill(killed["pid"], 0)
        names = sorted(os.listdir(tmp_path / "table"))
        assert names == sorted(os.listdir(tmp_path / "reference"))
        assert len(names) == blocks
        for name in names:
            assert (tmp_path / "table" / name).read_bytes() == \
                (tmp_path / "reference" / name).read_bytes(), name
        assert summary["rows"] == reference["rows"] == 2400 * 5
        assert not [d for d in os.listdir(tmp_path) if "partial" in d]
    finally:
        client.close()
        cluster.close()
