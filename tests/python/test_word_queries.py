"""Words of a KnowledgeBase (in, iteration) and the queries over many
words: most_similar, similarity_matrix, doesnt_match."""

import numpy as np
import pytest

import tavrin
from conftest import words_of


def test_words_and_membership_read_words_as_sim_does(kb):
    assert kb.words() == words_of(kb)
    assert list(kb) == kb.words()
    for word, known in [("dog", True), ("Dogs", True), ("dog#n", True),
                        ("dog@1", True), ("dog@9", False), ("dog#v", False),
                        ("zebra", False), ("", False), (3, False), (None, False)]:
        assert (word in kb) is known, word


def test_one_positive_word_ranks_as_neighbors_per_word(scorer, kb):
    found = scorer.most_similar("dog", topn=None)
    words = [w for w, _ in found]
    assert "dog" not in words
    assert len(words) == len(set(words)) == len(kb.words()) - 1
    scores = [score for _, score in found]
    assert scores == sorted(scores, reverse=True)
    neighbours = {kb.word(n.entry): n.score
                  for n in scorer.neighbors("dog", k=None, per_word=True)}
    assert dict(found[:20]) == {w: neighbours[w] for w, _ in found[:20]}
    assert scorer.most_similar(["dog"], topn=3) == found[:3]
    assert scorer.most_similar("dog") == found[:10]


@pytest.mark.parametrize("senses", ["max", "first", "ranked"])
def test_negative_words_take_their_scores_off(kb, senses):
    scorer = tavrin.Scorer(kb, senses=senses)
    plus, minus = ["king", "woman"], ["man"]
    found = dict(scorer.most_similar(positive=plus, negative=minus, topn=None))
    assert not set(plus + minus) & set(found)
    factor = {"max": lambda r: 1.0, "ranked": lambda r: 0.9 ** (r - 1),
              "first": lambda r: float(r == 1)}[senses]

    def rank(e):
        return kb.entries(kb.word(e) + "#" + kb.pos(e)).index(e) + 1

    def word_score(query, e):
        return max(scorer.score(q, e) * factor(rank(q)) * factor(rank(e))
                   for q in kb.entries(query))

    for word in ["doctor", "cat", "child", "bank", "person"]:
        entries = [e for e in kb.entries(word) if senses != "first" or rank(e) == 1]
        expected = max((sum(word_score(q, e) for q in plus) -
                        sum(word_score(q, e) for q in minus)) / 2
                       for e in entries)
        assert found[word] == pytest.approx(expected, abs=1e-12), word


# "bank" is an animal first and money second: its second sense is the
# query's twin, so the sense rule decides how near it comes, both as a
# candidate and as the query.
TWO_SENSES_KB = """\
concept thing
concept money
concept animal : thing
entry cash n = money
entry bank n = animal
entry bank n = money
entry coin n = money
entry dog n = animal
"""


@pytest.mark.parametrize("senses, bank_near_cash, cash_near_bank", [
    ("max", 1.0, 1.0),
    ("first", None, None),     # only first senses: bank the animal, as far as dog
    ("ranked", 0.9, 0.9),      # the second sense, one step down
    ("weighted", 0.9, 0.9),    # no use counts: weighed as ranked
])
def test_the_sense_rule_decides_which_senses_count(tmp_path, senses,
                                                   bank_near_cash,
                                                   cash_near_bank):
    path = tmp_path / "two-senses.kb"
    path.write_text(TWO_SENSES_KB, encoding="utf-8")
    kb = tavrin.KnowledgeBase.load(path)
    scorer = tavrin.Scorer(kb, senses=senses)
    near_cash = dict(scorer.most_similar("cash", topn=None))
    near_bank = dict(scorer.most_similar("bank", topn=None))
    assert set(near_cash) == {"bank", "coin", "dog"}
    assert near_cash["coin"] == 1.0
    far = near_cash["dog"]
    assert far < 0.1
    assert near_cash["bank"] == pytest.approx(
        far if bank_near_cash is None else bank_near_cash, abs=1e-12)
    assert near_bank["cash"] == pytest.approx(
        far if cash_near_bank is None else cash_near_bank, abs=1e-12)
    # The scores neighbors() gives each word.
    for query, found in (("cash", near_cash), ("bank", near_bank)):
        assert found == {kb.word(n.entry): n.score for n in
                         scorer.neighbors(query, k=None, per_word=True)}


def test_weighted_senses_follow_the_use_counts(tmp_path):
    """With use counts, bank's money sense is its commoner: weighted, it
    comes as near cash as coin does, and every score is that neighbors()
    gives the word."""
    path = tmp_path / "uses.kb"
    path.write_text(TWO_SENSES_KB + "uses bank@1 1\nuses bank@2 9\nuses cash 4\n",
                    encoding="utf-8")
    kb = tavrin.KnowledgeBase.load(path)
    scorer = tavrin.Scorer(kb, senses="weighted")
    near_cash = dict(scorer.most_similar("cash", topn=None))
    assert near_cash["bank"] == near_cash["coin"] == 1.0
    for query in ("cash", "bank", "dog"):
        assert dict(scorer.most_similar(query, topn=None)) == {
            kb.word(n.entry): n.score
            for n in scorer.neighbors(query, k=None, per_word=True)}


def test_most_similar_keeps_to_a_part_of_speech(scorer, kb):
    verbs = scorer.most_similar("walk", topn=None, pos="v")
    assert verbs and all(kb.entries(w, "v") for w, _ in verbs)
    assert len(verbs) < len(scorer.most_similar("walk", topn=None))


def test_most_similar_keeps_to_a_language(scorer):
    def han(word):
        return any("\u3400" <= c <= "\u9fff" for c in word)
    mixed = scorer.most_similar("dog", topn=None)
    for lang, wanted in (("zh", True), ("en", False)):
        kept = scorer.most_similar("dog", topn=None, lang=lang)
        assert kept, lang
        # The filter drops candidates; it changes no score and no order.
        assert kept == [(w, s) for w, s in mixed if han(w) == wanted]
    # The query words may be of the other language.
    assert scorer.most_similar("狗", topn=3, lang="en") == [
        (w, s) for w, s in scorer.most_similar("狗", topn=None)
        if not han(w)][:3]


@pytest.mark.parametrize("call, error, message", [
    (lambda s: s.most_similar(["dog", "zebra"]), tavrin.UnknownWordError, "zebra"),
    (lambda s: s.most_similar("dog", negative="zebra"), tavrin.UnknownWordError, "zebra"),
    (lambda s: s.most_similar(negative=["dog"]), ValueError, "positive"),
    (lambda s: s.most_similar("dog", topn=-1), ValueError, "topn"),
    (lambda s: s.most_similar(["dog", 5]), TypeError, "5"),
    (lambda s: s.most_similar("dog", pos="x"), ValueError, "x"),
    (lambda s: s.most_similar("dog", lang="fr"), ValueError, "'fr'"),
    (lambda s: s.similarity_matrix(["cat", "zebra"]), tavrin.UnknownWordError, "zebra"),
    (lambda s: s.doesnt_match(["cat"]), ValueError, "two"),
    (lambda s: s.doesnt_match(["cat", "zebra"]), tavrin.UnknownWordError, "zebra"),
])
def test_errors_name_the_item(scorer, call, error, message):
    with pytest.raises(error, match=message):
        call(scorer)


POS_PROBLEM = ("invalid pos 'vroom': expected n, v, a, r or a part of speech of the "
               "knowledge base (n, v, adj)")


@pytest.mark.parametrize("call, error, message", [
    (lambda s: s.most_similar("dog", topn=-1), ValueError,
     "topn must be an int of 0 or more, or None, not -1"),
    (lambda s: s.most_similar("dog", topn=2.0), ValueError,
     "topn must be an int of 0 or more, or None, not 2.0"),
    (lambda s: s.most_similar([]), ValueError, "most_similar needs at least one positive word"),
    (lambda s: s.most_similar(None, negative="dog"), ValueError,
     "most_similar needs at least one positive word"),
    (lambda s: s.most_similar("dog", negative=[b"cat"]), TypeError,
     "negative: expected words (str), found b'cat'"),
    (lambda s: s.similarity_matrix(["car", None]), TypeError,
     "words: expected words (str), found None"),
    (lambda s: s.most_similar("dog", pos="vroom"), ValueError, POS_PROBLEM),
    # A word's own look-up names the word.
    (lambda s: s.similarity_matrix(["car", "bus"], pos="vroom"), ValueError,
     "'car': " + POS_PROBLEM),
    (lambda s: s.doesnt_match("cat"), ValueError, "doesnt_match needs at least two words"),
    (lambda s: s.similarity_matrix(["cat", "zebra"]), tavrin.UnknownWordError,
     "unknown word 'zebra'"),
])
def test_errors_give_their_whole_message(scorer, call, error, message):
    with pytest.raises(error) as raised:
        call(scorer)
    assert raised.value.args == (message,)


def test_topn_bounds_and_a_word_for_a_list(scorer):
    assert scorer.most_similar("dog", topn=0) == []
    every = scorer.most_similar("dog", topn=None)
    assert scorer.most_similar("dog", topn=1) == every[:1]
    assert scorer.most_similar("dog") == every[:10]
    assert scorer.most_similar(positive="dog", negative="cat") == scorer.most_similar(
        ["dog"], ["cat"])
    # A str is one word, not its letters.
    assert scorer.similarity_matrix("dog").tolist() == [[1.0]]


def test_similarity_matrix_holds_sims(scorer):
    words = ["cat", "dog", "car", "Cars"]
    matrix = scorer.similarity_matrix(words)
    assert matrix.shape == (4, 4) and matrix.dtype == np.float64
    for i, a in enumerate(words):
        for j, b in enumerate(words):
            assert matrix[i, j] == scorer.sim(a, b)
    assert scorer.similarity_matrix([]).shape == (0, 0)


@pytest.mark.parametrize("words, odd", [
    (["cat", "dog", "car"], "car"),
    (["car", "bus", "train", "apple"], "apple"),
    (["apple", "bread", "milk", "hammer"], "hammer"),
])
def test_doesnt_match_picks_the_outsider(scorer, words, odd):
    assert scorer.doesnt_match(words) == odd
