"""Queries over many words at once, on a Scorer: most_similar,
doesnt_match and similarity_matrix. Every score is the Scorer's own word
score (Scorer.sim, or its bulk forms), so they hold what the program
prints."""

import numpy as np

from ._tavrin import Scorer, UnknownWordError


def _word_list(words, what):
    if isinstance(words, str):
        return [words]
    if words is None:
        return []
    listed = list(words)
    for item in listed:
        if not isinstance(item, str):
            raise TypeError(f"{what}: expected words (str), found {item!r}")
    return listed


def _senses(kb, word, pos):
    try:
        senses = kb.entries(word, pos)
    except ValueError as e:
        raise ValueError(f"{word!r}: {e}") from None
    if not senses:
        raise UnknownWordError(f"unknown word {word!r}")
    return senses


def _rule(scorer):
    return scorer._neighbor_rule()[0]


def _scores_against(scorer, senses, ranks, threads):
    """Each entry's word score against a query word of these senses, under
    the Scorer's sense rule for neighbours (as neighbors() takes it): the
    best over the query's senses, the senses' weights or ranks weighing in
    under 'weighted' and 'ranked', the query's first senses only under
    'first' (the candidates' first senses are kept by the caller)."""
    count = len(ranks)
    rule, decay, weights = scorer._neighbor_rule()
    candidates = np.arange(count, dtype=np.uint32)
    best = np.zeros(count)
    for sense in senses:
        if rule == "first" and ranks[sense] != 1:
            continue
        scores = scorer.pairs_array(np.full(count, sense, dtype=np.uint32),
                                    candidates, threads)
        if rule == "ranked":
            steps = (ranks - 1) + (int(ranks[sense]) - 1)
            scores = scores * np.power(1.0 - decay, steps)
        elif rule == "weighted":
            scores = scores * weights[sense] * weights
        np.maximum(best, scores, out=best)
    return best


def most_similar(self, positive=None, negative=None, topn=10, pos=None,
                 threads=0, lang=None):
    kb = self.kb
    plus = _word_list(positive, "positive")
    minus = _word_list(negative, "negative")
    if not plus:
        raise ValueError("most_similar needs at least one positive word")
    if topn is not None and (not isinstance(topn, int) or topn < 0):
        raise ValueError(f"topn must be an int of 0 or more, or None, not {topn!r}")
    words, word_of_entry, of_pos, ranks = kb._word_table(pos, lang)
    count = len(word_of_entry)
    combined = np.zeros(count)
    left_out = set()
    for group, sign in ((plus, 1.0), (minus, -1.0)):
        for word in group:
            senses = _senses(kb, word, pos)
            combined += sign * _scores_against(self, senses, ranks, threads)
            left_out.update(int(word_of_entry[e]) for e in senses)
    combined /= len(plus)
    if _rule(self) == "first":
        of_pos = of_pos & (ranks == 1)
    order = np.argsort(-combined, kind="stable")
    result = []
    taken = set()
    for entry in order:
        if topn is not None and len(result) >= topn:
            break
        word_id = int(word_of_entry[entry])
        if not of_pos[entry] or word_id in left_out or word_id in taken:
            continue
        taken.add(word_id)
        result.append((words[word_id], float(combined[entry])))
    return result


def similarity_matrix(self, words, pos=None, threads=0):
    listed = _word_list(words, "words")
    kb = self.kb
    for word in listed:
        _senses(kb, word, pos)
    n = len(listed)
    pairs = [(a, b) for a in listed for b in listed]
    scores = self.pairs(pairs, threads, pos)
    return scores.reshape(n, n)


def doesnt_match(self, words, pos=None, threads=0):
    listed = _word_list(words, "words")
    if len(listed) < 2:
        raise ValueError("doesnt_match needs at least two words")
    matrix = similarity_matrix(self, listed, pos, threads)
    # Each word's mean score with the others, both ways round.
    together = matrix + matrix.T
    np.fill_diagonal(together, 0.0)
    return listed[int(np.argmin(together.sum(axis=1)))]


most_similar.__doc__ = """The words most similar to the positive words and
least similar to the negative ones, best first: a list of (word, score).

A taxonomy measure has no vectors to add, so the analogy is made of
scores: each entry of the knowledge base scores the sum of its word scores
with the positive words minus the sum of those with the negative words,
divided by the number of positive words, and a word takes the score of
its best entry. A word score here is the one neighbors() ranks by: the
Scorer's sense rule if it names one, else 'weighted' at full strength on a
knowledge base that counts its senses' uses, else 'ranked' (the best over
the query word's senses, each sense pair lowered by its two senses'
weights, or by 0.9 per rank step of either sense), so that common senses
lead. With one
positive word the scores are those of neighbors(word, per_word=True).

positive, negative: a word or a list of words (read as by sim(); 'word#n'
keeps one part of speech). The query words themselves are left out, not
their synonyms. topn: at most this many (None: every word). pos: the query
words' senses and the candidates of that part of speech only (n, v, a, r
or as the file names it). threads: as for pairs(). lang: 'zh' for
candidate words holding a Han character only, 'en' for the others, as
neighbors() takes it (the query words may be of either). UnknownWordError
naming an unknown word; ValueError without a positive word or for another
lang."""

similarity_matrix.__doc__ = """A float64 numpy array M of shape (n, n) for
n words, M[i, j] = sim(words[i], words[j]), scored in bulk as by pairs().
UnknownWordError naming the first unknown word; pos and threads as for
pairs()."""

doesnt_match.__doc__ = """The word of a list that fits the others least:
the one whose scores with the others (both ways round, as
similarity_matrix() gives them) sum lowest; on equal sums the first.
ValueError for fewer than two words, UnknownWordError naming an unknown
one."""

Scorer.most_similar = most_similar
Scorer.similarity_matrix = similarity_matrix
Scorer.doesnt_match = doesnt_match
