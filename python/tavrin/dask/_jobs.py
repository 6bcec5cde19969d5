"""Client side: splitting a job into tasks, running them on Dask, checking
and committing the output."""

from __future__ import annotations

import dataclasses
import os

import dask
import dask.bag as db
import dask.dataframe as dd
import pandas as pd

from . import _tasks
from ._kb_ref import KnowledgeBaseRef
from ._options import ScoringOptions
from ._pair_blocks import block_size_for, split_pair_file
from ._parts import OutputDirectory, leftover_manifest, part_name
from ._runner import JobInterrupted, JobStopped, run_tasks

BY_CHOICES = ("entry", "word")

# A task of a few seconds: enough scores to dwarf its scheduling, small
# enough that the work spreads evenly and a lost worker costs little.
SCORES_PER_TASK = 4_000_000


def resolve_kb(kb_path) -> KnowledgeBaseRef:
    if isinstance(kb_path, KnowledgeBaseRef):
        return kb_path
    if kb_path is None:
        from . import _binding
        kb_path = _binding.default_kb_path()
    return KnowledgeBaseRef.of(os.fspath(kb_path))


def _compute(tasks, client):
    if client is None:
        return dask.compute(*tasks)
    futures = client.compute(tasks)
    try:
        return client.gather(futures)
    except BaseException:
        # Stop the other tasks before the caller removes what they write.
        client.cancel(futures)
        raise


def _check_queries(queries, count):
    if queries is None:
        return range(count)
    if not isinstance(queries, range) or queries.step != 1:
        raise TypeError("queries must be a range of query numbers with step 1")
    if queries.start < 0 or queries.stop > count:
        raise ValueError(f"queries {queries.start}..{queries.stop} outside 0..{count}")
    return queries


def _blocks(queries: range, block_size: int):
    return [(s, min(s + block_size, queries.stop))
            for s in range(queries.start, queries.stop, block_size)]


def default_block_size(entries: int) -> int:
    return max(1, min(1024, SCORES_PER_TASK // max(entries, 1)))


class NeighborJob:
    """The blocks of a neighbour table, as tasks."""

    def __init__(self, kb_path, by, queries, block_size, listing, senses, tuning,
                 client):
        if by not in BY_CHOICES:
            raise ValueError(f"invalid value '{by}' for by: expected entry or word")
        self.listing = listing
        self.ref = resolve_kb(kb_path)
        self.options = ScoringOptions.make(senses, tuning)
        self.by, self.client = by, client
        count_task = dask.delayed(_tasks.query_count, pure=True)(self.ref, by)
        entry_task = dask.delayed(_tasks.query_count, pure=True)(self.ref, "entry")
        count, entries = _compute([count_task, entry_task], client)
        self.queries = _check_queries(queries, count)
        if block_size is None:
            block_size = default_block_size(entries)
        if not isinstance(block_size, int) or block_size < 1:
            raise ValueError(f"invalid value '{block_size}' for block_size")
        self.blocks = _blocks(self.queries, block_size)

    def frames(self):
        block = dask.delayed(_tasks.neighbor_block, pure=True)
        return [block(self.ref, self.options, self.by, s, e, self.listing)
                for s, e in self.blocks]

    def manifest(self) -> dict:
        return {"kind": "neighbors", "kb": dataclasses.asdict(self.ref),
                "options": dataclasses.asdict(self.options), "by": self.by,
                "queries": [self.queries.start, self.queries.stop],
                "blocks": self.blocks, "listing": dataclasses.asdict(self.listing)}

    def plan(self, leftover):
        pass  # the blocks follow from the arguments alone

    def names(self):
        return [part_name(i, len(self.blocks)) for i in range(len(self.blocks))]

    def task(self, index, directory, name):
        start, stop = self.blocks[index]
        return dask.delayed(_tasks.neighbor_part, pure=True)(
            self.ref, self.options, self.by, start, stop, self.listing,
            directory, name)

    def failure(self, stats):
        return None

    def summary(self, directory, names, stats):
        return _summary(directory, names, stats)


def neighbor_frame(job: NeighborJob):
    return dd.from_delayed(job.frames(), meta=_tasks.empty_neighbor_frame(),
                           verify_meta=False)


def write_neighbor_table(job: NeighborJob, output, **run):
    return write_parts(job, output, **run)


def neighbor_text(job: NeighborJob, **run):
    """The whole table as bytes, in order (small tables only)."""
    return parts_text(job, **run)


def _summary(directory, names, stats):
    return {
        "directory": directory,
        "parts": [os.path.join(directory, n) for n in names] if directory else [],
        "queries": sum(s["queries"] for s in stats),
        "rows": sum(s["rows"] for s in stats),
        "worker_pids": sorted({s["pid"] for s in stats}),
    }


def _client_threads(client) -> int:
    if client is None:
        return os.cpu_count() or 1
    return max(1, sum(client.nthreads().values()))


def _gather(job, directory, done, on_record, progress, run):
    """Runs the parts not in `done` (index -> stats) and returns every
    part's stats in order; raises the job's failure (the first in part
    order) once the parts before it are in."""
    names = job.names()
    stats = dict(done)
    failures = {}
    total = len(names)
    if progress:
        progress(len(stats), total)

    def on_result(index, result):
        failure = job.failure(result)
        if failure is not None:
            failures[index] = failure
            return [i for i in range(index + 1, total) if i not in stats]
        stats[index] = result
        if on_record:
            on_record(names[index], result)
        if progress:
            progress(len(stats), total)
        return None

    todo = {i: job.task(i, directory, names[i]) for i in range(total)
            if i not in stats}
    run_tasks(todo, job.client, on_result, **run)
    if failures:
        raise failures[min(failures)]
    return [stats[i] for i in range(total)]


def write_parts(job, output, *, resume=False, progress=None, **run):
    """The job's parts in the directory `output`, kept for a resume when the
    job is interrupted and removed when it fails."""
    job.plan(leftover_manifest(output) if resume else None)
    out = OutputDirectory(output, job.manifest(), resume)
    try:
        names = job.names()
        done = {names.index(name): record["stats"]
                for name, record in out.done.items() if name in names}
        stats = _gather(job, out.partial, done, out.record, progress, run)
        summary = job.summary(out.final, names, stats)
        out.commit(names)
    except (KeyboardInterrupt, JobStopped, JobInterrupted) as stop:
        stop.kept = (out.keep(), len(out.done), len(job.names()))
        raise
    except BaseException:
        out.abandon()
        raise
    summary["resumed_parts"] = len(done)
    return summary


def parts_text(job, *, resume=False, progress=None, **run):
    """The job's output as bytes, in order, and its summary."""
    job.plan(None)
    stats = _gather(job, None, {}, None, progress, run)
    return b"".join(s.pop("text") for s in stats), job.summary(None, [], stats)


class PairFileError(ValueError):
    """A malformed line of a pair file, named as FILE:LINE[:COLUMN]."""


def check_pair_source(source: str) -> None:
    """Refuses what the workers cannot read as a pair file."""
    if source == "-":
        raise ValueError("cannot read pairs from standard input: the workers read "
                         "the file themselves (tavrin-ws pairs reads a stream)")
    if os.path.isdir(source):
        raise OSError(f"cannot read '{source}': it is a directory")
    if not os.path.exists(source):
        raise FileNotFoundError(
            f"cannot open '{source}': No such file or directory")


class PairFileJob:
    """A pair file in blocks of whole lines; each block's task reads its
    bytes from the worker's copy of the file and checks them."""

    def __init__(self, path, kb_path, blocksize, senses, tuning, client):
        self.source = os.fspath(path)
        check_pair_source(self.source)
        self.ref = resolve_kb(kb_path)
        self.options = ScoringOptions.make(senses, tuning)
        self.client = client
        if blocksize is not None and (not isinstance(blocksize, int) or blocksize < 1):
            raise ValueError(f"invalid value '{blocksize}' for blocksize")
        self.blocksize = blocksize
        self.blocks = None

    def plan(self, leftover):
        """Splits the file; a resumed job keeps the block size of the job it
        resumes unless one is given. Once: the blocks are what the client
        saw of the file."""
        if self.blocks is not None:
            return
        blocksize = self.blocksize
        if blocksize is None and leftover and leftover.get("kind") == "pairs":
            blocksize = leftover.get("input", {}).get("blocksize")
        if not isinstance(blocksize, int) or blocksize < 1:
            blocksize = block_size_for(os.path.getsize(self.source),
                                       _client_threads(self.client))
        self.used_blocksize = blocksize
        self.digest, self.blocks = split_pair_file(self.source, blocksize)

    def manifest(self) -> dict:
        size = self.blocks[0].file_size if self.blocks else 0
        return {"kind": "pairs", "kb": dataclasses.asdict(self.ref),
                "options": dataclasses.asdict(self.options),
                "input": {"path": os.path.abspath(self.source), "size": size,
                          "sha256": self.digest, "blocksize": self.used_blocksize}}

    def names(self):
        return [part_name(i, len(self.blocks)) for i in range(len(self.blocks))]

    def task(self, index, directory, name):
        return dask.delayed(_tasks.pair_part, pure=True)(
            self.ref, self.options, self.blocks[index], directory, name)

    def failure(self, stats):
        if stats.get("error") is None:
            return None
        return PairFileError(stats["error"])

    def summary(self, directory, names, stats):
        counts = {"lines": sum(s["lines"] for s in stats),
                  "pairs": sum(s["pairs"] for s in stats),
                  "unknown": sum(s["unknown"] for s in stats)}
        if directory is not None:
            counts["directory"] = directory
            counts["parts"] = [os.path.join(directory, n) for n in names]
        return counts


def write_pair_scores(job: PairFileJob, output, **run):
    return write_parts(job, output, **run)


def pair_score_text(job: PairFileJob, **run):
    return parts_text(job, **run)


def score_collection(pairs, ref, options, first, second):
    if isinstance(pairs, dd.DataFrame):
        if first is None or second is None:
            columns = list(pairs.columns)
            if len(columns) < 2:
                raise ValueError("a DataFrame of word pairs needs two columns")
            first = columns[0] if first is None else first
            second = columns[1] if second is None else second
        meta = pairs._meta.assign(score=pd.Series([], dtype="float64"))
        return pairs.map_partitions(_tasks.score_frame, ref, options, first, second,
                                    meta=meta)
    if isinstance(pairs, db.Bag):
        return pairs.map_partitions(_tasks.score_tuples, ref, options)
    raise TypeError("pairs must be a Dask DataFrame or a Dask bag of word pairs")

