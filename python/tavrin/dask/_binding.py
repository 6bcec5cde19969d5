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
    """[(entry, score, query_sense)]: `tavrin-ws neighbors WORD [--pos POS]`
    (POS as the file spells it): with POS, the word's senses of POS against
    the entries of POS; none when the word has no sense of POS."""
    query = word
    if pos is not None:
        query = f"{word}#{pos}"
        if not scorer.kb.entries(query):
            return []
    return _rows(scorer.neighbors(query, k=k, pos=pos, with_self=with_self,
                                  threads=1))


def entry_neighbours(scorer, entry, k, with_self, pos, entry_pos):
    """[(entry, score, query_sense)] of a query whose only sense is `entry`:
    `tavrin-ws neighbors WORD@N`; with POS (as the file spells it), against
    the entries of POS, and none for an entry of another part of speech."""
    if pos is not None and entry_pos != pos:
        return []
    return _rows(scorer.neighbors(int(entry), k=k, pos=pos,
                                  with_self=with_self, threads=1))
