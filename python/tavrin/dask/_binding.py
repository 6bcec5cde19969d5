"""The calls tavrin.dask makes into the tavrin extension module, in one
place."""

from __future__ import annotations

import os

import tavrin


def default_kb_path() -> str:
    """The file tavrin-ws and KnowledgeBase.load() read when none is named."""
    named = os.environ.get("TAVRIN_KB")
    if named:
        return named
    return tavrin.KnowledgeBase.load().path


def entry_words_and_pos(kb):
    count = len(kb)
    return [kb.word(e) for e in range(count)], [kb.pos(e) for e in range(count)]


def make_scorer(kb, options):
    return tavrin.Scorer(kb, senses=options.senses, **options.tuning())


def score_word_pairs(scorer, pairs):
    """Scores of (word1, word2) pairs, None where a word is unknown; on the
    task's own thread (the worker process runs as many tasks at once as it
    has threads)."""
    if not pairs:
        return []
    scores = scorer.pairs(pairs, threads=1)
    return [None if s != s else s for s in scores.tolist()]


def _rows(found):
    return [(n.entry, n.score, n.query_entry) for n in found]


def word_neighbours(scorer, word, k, with_self, pos):
    """[(entry, score, query_sense)]: `tavrin-ws neighbors WORD`."""
    # pos keeps the neighbours of that part of speech, over all the word's
    # senses.
    return _rows(scorer.neighbors(word, k=k, candidate_pos=pos,
                                  with_self=with_self, threads=1))


def entry_neighbours(scorer, entry, k, with_self, pos):
    """[(entry, score, query_sense)] of a query whose only sense is
    `entry`."""
    return _rows(scorer.neighbors(int(entry), k=k, pos=pos,
                                  with_self=with_self, threads=1))
