"""Running a job's tasks: each result is taken to the client as soon as its
task ends (so that a worker lost later costs only what it had not yet
handed over), and a job that cannot go on says why instead of waiting."""

from __future__ import annotations

import time
from concurrent.futures import CancelledError

import dask


class JobStopped(BaseException):
    """A signal ended the job (raised by the program's handler)."""

    def __init__(self, signum: int, name: str):
        super().__init__(name)
        self.signum, self.name = signum, name


class JobInterrupted(RuntimeError):
    """The job cannot go on for now: the scheduler was lost, or it has had
    no workers for too long. What is finished may be kept for a resume."""


# How often the client looks at the cluster while it waits for results.
_POLL = 0.05
_LOOK_EVERY = 1.0


def _lost_scheduler(client) -> JobInterrupted:
    return JobInterrupted(
        f"lost the scheduler at {client.scheduler.address} (it ended or was "
        "restarted, or the network to it failed)")


class _Watch:
    """Notices a cluster that has had no workers, or a client that has not
    been connected to its scheduler, for longer than `worker_wait`."""

    def __init__(self, client, worker_wait):
        self.client = client
        self.worker_wait = worker_wait
        self.next_look = 0.0
        self.no_workers_since = None
        self.disconnected_since = None

    def look(self):
        now = time.monotonic()
        if now < self.next_look:
            return
        self.next_look = now + _LOOK_EVERY
        if self.worker_wait is None:
            return
        if self.client.status != "running":
            self.disconnected_since = self.disconnected_since or now
            if now - self.disconnected_since > self.worker_wait:
                raise _lost_scheduler(self.client)
            return
        self.disconnected_since = None
        workers = self.client.scheduler_info().get("workers", {})
        if workers:
            self.no_workers_since = None
            return
        self.no_workers_since = self.no_workers_since or now
        if now - self.no_workers_since > self.worker_wait:
            raise JobInterrupted(
                f"no workers at the scheduler {self.client.scheduler.address} "
                f"for {self.worker_wait:g} s; start workers and run again")


def _fetch(future, watch, client):
    """The result of a finished task. Its worker may die before the result
    is fetched, and the task then runs again: waited for while the cluster
    is watched, so that a cluster without workers cannot hold it forever."""
    while True:
        try:
            return future.result(timeout=_LOOK_EVERY)
        except TimeoutError:
            watch.look()
        except (CancelledError, OSError):
            # Cancelled or not fetched: the scheduler is gone (a task's own
            # errors were raised before).
            raise _lost_scheduler(client) from None


def run_tasks(tasks: dict, client, on_result, *, worker_wait=None):
    """Computes `tasks` (index -> delayed) and calls on_result(index, result)
    for each as it ends (in the order they end); on_result may return the
    indices of tasks no longer wanted, which are cancelled. An error of a
    task is raised here, the other tasks cancelled first."""
    if not tasks:
        return
    if client is None:
        indices = list(tasks)
        results = dask.compute(*[tasks[i] for i in indices])
        for index, result in zip(indices, results):
            on_result(index, result)
        return
    from distributed import as_completed

    indices = list(tasks)
    futures = client.compute([tasks[i] for i in indices])
    pending = {}
    index_of = {}
    for index, future in zip(indices, futures):
        pending[index] = future
        index_of[future.key] = index
    del futures
    watch = _Watch(client, worker_wait)
    finished = as_completed(list(pending.values()))
    try:
        while pending:
            batch = finished.next_batch(block=False)
            if not batch:
                watch.look()
                time.sleep(_POLL)
                continue
            for future in batch:
                index = index_of[future.key]
                if pending.pop(index, None) is None:
                    continue  # cancelled as no longer wanted
                if future.status == "error":
                    future.result()  # raises the task's own error
                result = _fetch(future, watch, client)
                future.release()
                for unwanted in on_result(index, result) or ():
                    dropped = pending.pop(unwanted, None)
                    if dropped is not None:
                        client.cancel([dropped])
    except BaseException:
        # Stop the other tasks before the caller keeps or removes what they
        # write.
        try:
            client.cancel(list(pending.values()))
        except Exception:
            pass
        raise
