"""The functions that run on the workers. Their arguments are small (the
knowledge base's reference, options, a range of queries or a block of the
input file); their results are entry numbers and scores, or the counts of
what they wrote."""

from __future__ import annotations

import os
import time

import numpy as np
import pandas as pd

from . import _binding
from ._input_checks import check_output_directory, read_block
from ._parts import write_part
from ._worker_cache import knowledge_base

NEIGHBOR_COLUMNS = {
    "query": np.uint32,        # the query entry (by word: the word's first)
    "rank": np.uint32,         # 1 for the nearest
    "entry": np.uint32,        # the neighbour
    "score": np.float64,
    "query_sense": np.uint32,  # the sense of the query that gave the score
}


def empty_neighbor_frame() -> pd.DataFrame:
    return pd.DataFrame({name: pd.Series([], dtype=t)
                         for name, t in NEIGHBOR_COLUMNS.items()})


def query_count(ref, by: str) -> int:
    with knowledge_base(ref) as (_, facts):
        return facts.entry_count if by == "entry" else len(facts.word_order)


def _neighbor_rows(ref, options, by, start, stop, listing):
    with knowledge_base(ref) as (kb, facts):
        scorer = _binding.make_scorer(kb, options)
        file_pos = None if listing.pos is None else facts.file_pos(listing.pos)
        columns = {name: [] for name in NEIGHBOR_COLUMNS}
        for q in range(start, stop):
            if by == "entry":
                query = q
                found = _binding.entry_neighbours(scorer, q, listing,
                                                  facts.pos[q], file_pos)
            else:
                query = facts.first_entry[q]
                found = _binding.word_neighbours(scorer, facts.word_order[q],
                                                 listing)
            for rank, (entry, score, query_sense) in enumerate(found, start=1):
                columns["query"].append(query)
                columns["rank"].append(rank)
                columns["entry"].append(entry)
                columns["score"].append(score)
                columns["query_sense"].append(query_sense)
        frame = pd.DataFrame({name: np.asarray(values, dtype=NEIGHBOR_COLUMNS[name])
                              for name, values in columns.items()})
        return frame, facts


def neighbor_block(ref, options, by, start, stop, listing):
    """The table's rows for queries [start, stop), as entry numbers and
    scores."""
    return _neighbor_rows(ref, options, by, start, stop, listing)[0]


def format_neighbor_rows(frame: pd.DataFrame, facts, by: str) -> bytes:
    """QUERY, then the four columns `tavrin-ws neighbors` prints."""
    out = []
    for query, entry, score, query_sense in zip(
            frame["query"].tolist(), frame["entry"].tolist(),
            frame["score"].tolist(), frame["query_sense"].tolist()):
        name = facts.words[query] if by == "word" else facts.sense_name(query)
        out.append(f"{name}\t{score:.6f}\t{facts.sense_name(entry)}\t"
                   f"{facts.pos[entry]}\t{facts.sense_name(query_sense)}\n")
    return "".join(out).encode("utf-8")


def neighbor_part(ref, options, by, start, stop, listing, directory, name):
    """Writes the rows of queries [start, stop) as the part `name` of
    `directory`, or returns them as text when `directory` is None."""
    began = time.perf_counter()
    if directory is not None:
        check_output_directory(directory)
    frame, facts = _neighbor_rows(ref, options, by, start, stop, listing)
    data = format_neighbor_rows(frame, facts, by)
    stats = {"queries": stop - start, "rows": len(frame), "pid": os.getpid(),
             "seconds": time.perf_counter() - began}
    if directory is None:
        stats["text"] = data
    else:
        write_part(directory, name, data)
    return stats


def pair_part(ref, options, block, directory, name):
    """Scores one block of a pair file (a PairBlock, read from this host's
    copy and checked). Returns the counts, the text when `directory` is
    None, and the message of the block's first malformed line instead of
    raising, so that the client can report the first one of the file."""
    began = time.perf_counter()
    if directory is not None:
        check_output_directory(directory)
    data = read_block(block)
    with knowledge_base(ref) as (kb, _):
        scorer = _binding.make_scorer(kb, options)
        text, lines, pairs, unknown, error = _binding.score_pair_block(
            scorer, data, block.first_line, block.source)
    if error is not None:
        return {"error": error}
    stats = {"lines": lines, "pairs": pairs, "unknown": unknown, "error": None,
             "pid": os.getpid(), "seconds": time.perf_counter() - began}
    if directory is None:
        stats["text"] = text
    else:
        write_part(directory, name, text)
    return stats


def score_frame(frame: pd.DataFrame, ref, options, first, second) -> pd.DataFrame:
    """A partition of word pairs with a `score` column (NaN: unknown word)."""
    with knowledge_base(ref) as (kb, _):
        scorer = _binding.make_scorer(kb, options)
        found = _binding.score_word_pairs(
            scorer, list(zip(frame[first].astype(str), frame[second].astype(str))))
    scores = np.array([np.nan if s is None else s for s in found], dtype=np.float64)
    return frame.assign(score=scores)


def score_tuples(pairs, ref, options):
    """A partition of a bag of (word1, word2, ...) tuples: (word1, word2,
    score or None)."""
    pairs = list(pairs)
    with knowledge_base(ref) as (kb, _):
        scorer = _binding.make_scorer(kb, options)
        found = _binding.score_word_pairs(scorer, [(p[0], p[1]) for p in pairs])
    return [(p[0], p[1], s) for p, s in zip(pairs, found)]
