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
    # The engine is the worker process's; jobs that name different ones
    # still get the same numbers.
    tavrin.set_engine(options.engine)
    return tavrin.Scorer(kb, senses=options.senses, measure=options.measure,
                         **options.tuning())


def score_word_pairs(scorer, pairs):
    """Scores of (word1, word2) pairs, None where a word is unknown; on the
    task's own thread (the worker process runs as many tasks at once as it
    has threads)."""
    if not pairs:
        return []
    scores = scorer.pairs(pairs, threads=1)
    return [None if s != s else s for s in scores.tolist()]


def score_pair_block(scorer, data, first_line, source):
    """(output, lines, pairs, unknown, error): `tavrin-ws pairs` on a block
    of whole lines of a file, by the word layer's own pair reader, on the
    task's thread without the GIL (a worker runs as many such tasks at once
    as it has threads)."""
    from tavrin import _tavrin

    return _tavrin._score_pair_block(scorer, data, first_line, source, threads=1)


def _rows(found):
    return [(n.entry, n.score, n.query_entry) for n in found]


def _neighbors(scorer, query, listing):
    return _rows(scorer.neighbors(
        query, k=listing.k, pos=listing.pos, candidate_pos=listing.pos,
        with_self=listing.with_self,
        with_synonyms=listing.with_synonyms, per_word=listing.per_word,
        min_score=listing.min_score, threads=1, lang=listing.lang))


def word_neighbours(scorer, word, listing):
    """[(entry, score, query_sense)]: `tavrin-ws neighbors WORD` with the
    list options; none when the word has no sense of the part of speech
    asked for (which the program refuses)."""
    try:
        return _neighbors(scorer, word, listing)
    except tavrin.UnknownWordError:
        if listing.pos is None:
            raise
        return []


def entry_neighbours(scorer, entry, listing, entry_pos, file_pos):
    """[(entry, score, query_sense)] of a query whose only sense is `entry`:
    `tavrin-ws neighbors WORD@N`; with a part of speech (`file_pos`, as the
    file spells it), none for an entry of another one."""
    if file_pos is not None and entry_pos != file_pos:
        return []
    return _neighbors(scorer, int(entry), listing)
