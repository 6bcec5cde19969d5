"""Client side: splitting a job into tasks, running them on Dask, checking
and committing the output."""

from __future__ import annotations

import os

import dask
import dask.bag as db
import dask.dataframe as dd
import pandas as pd
from dask.bytes import read_bytes

from . import _tasks
from ._kb_ref import KnowledgeBaseRef
from ._options import ScoringOptions
from ._pair_lines import PairLineError
from ._parts import OutputDirectory, part_name

BY_CHOICES = ("entry", "word")

# A task of a few seconds: enough scores to dwarf its scheduling, small
# enough that the work spreads evenly and a lost worker costs little.
SCORES_PER_TASK = 4_000_000
DEFAULT_PAIR_BLOCK = 4 << 20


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

    def parts(self, directory):
        names = [part_name(i, len(self.blocks)) for i in range(len(self.blocks))]
        part = dask.delayed(_tasks.neighbor_part, pure=True)
        tasks = [part(self.ref, self.options, self.by, s, e, self.listing,
                      directory, name)
                 for (s, e), name in zip(self.blocks, names)]
        return names, tasks


def neighbor_frame(job: NeighborJob):
    return dd.from_delayed(job.frames(), meta=_tasks.empty_neighbor_frame(),
                           verify_meta=False)


def write_neighbor_table(job: NeighborJob, output):
    out = OutputDirectory(output)
    try:
        names, tasks = job.parts(out.partial)
        stats = _compute(tasks, job.client)
        out.commit(names)
    except BaseException:
        out.abandon()
        raise
    return _summary(out.final, names, stats)


def neighbor_text(job: NeighborJob):
    """The whole table as bytes, in order (small tables only)."""
    _, tasks = job.parts(None)
    stats = _compute(tasks, job.client)
    return b"".join(s["text"] for s in stats), _summary(None, [], stats)


def _summary(directory, names, stats):
    return {
        "directory": directory,
        "parts": [os.path.join(directory, n) for n in names] if directory else [],
        "queries": sum(s["queries"] for s in stats),
        "rows": sum(s["rows"] for s in stats),
        "worker_pids": sorted({s["pid"] for s in stats}),
    }


class PairFileError(ValueError):
    """A malformed line of a pair file, named as FILE:LINE[:COLUMN]."""


class PairFileJob:
    def __init__(self, path, kb_path, blocksize, senses, tuning, client):
        self.source = os.fspath(path)
        if self.source == "-":
            raise ValueError("cannot read pairs from standard input: the workers read "
                             "the file themselves (tavrin-ws pairs reads a stream)")
        self.ref = resolve_kb(kb_path)
        self.options = ScoringOptions.make(senses, tuning)
        self.client = client
        if blocksize is None:
            blocksize = DEFAULT_PAIR_BLOCK
        if not isinstance(blocksize, int) or blocksize < 1:
            raise ValueError(f"invalid value '{blocksize}' for blocksize")
        if os.path.isdir(self.source):
            raise OSError(f"cannot read '{self.source}': it is a directory")
        if not os.path.exists(self.source):
            raise FileNotFoundError(
                f"cannot open '{self.source}': No such file or directory")
        _, blocks = read_bytes(os.path.abspath(self.source), delimiter=b"\n",
                               blocksize=blocksize, sample=False)
        self.blocks = blocks[0]

    def tasks(self, directory):
        names = [part_name(i, len(self.blocks)) for i in range(len(self.blocks))]
        part = dask.delayed(_tasks.pair_part, pure=True)
        return names, [part(self.ref, self.options, block, i == 0, directory, name)
                       for i, (block, name) in enumerate(zip(self.blocks, names))]

    def check(self, stats):
        """Raises the first malformed line's error, named by its line in the
        whole file; the counts otherwise."""
        first_line = 1
        for s in stats:
            if s["error"] is not None:
                line, column, message = s["error"]
                raise PairFileError(
                    PairLineError(line, column, message).where(self.source, first_line))
            first_line += s["lines"]
        return {"lines": first_line - 1,
                "pairs": sum(s["pairs"] for s in stats),
                "unknown": sum(s["unknown"] for s in stats)}


def write_pair_scores(job: PairFileJob, output):
    out = OutputDirectory(output)
    try:
        names, tasks = job.tasks(out.partial)
        stats = _compute(tasks, job.client)
        counts = job.check(stats)
        out.commit(names)
    except BaseException:
        out.abandon()
        raise
    counts["directory"] = out.final
    counts["parts"] = [os.path.join(out.final, n) for n in names]
    return counts


def pair_score_text(job: PairFileJob):
    _, tasks = job.tasks(None)
    stats = _compute(tasks, job.client)
    counts = job.check(stats)
    return b"".join(s["text"] for s in stats), counts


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

