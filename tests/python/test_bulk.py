"""Bulk scoring: pairs() and pairs_array(), against the program and across
thread counts, bit for bit."""

import itertools
import math

import numpy as np
import pytest

import tavrin
from conftest import words_of

THREADS = [1, 2, 3, 8, 0]


def word_pairs(kb):
    words = words_of(kb)
    pairs = list(itertools.product(words[::9], words[::7]))
    # Unknown words in either place, and a word with a space.
    pairs[5:5] = [("zebra", "car"), ("car", "zebra"), ("be born", "die")]
    return pairs


def bits(array):
    return np.ascontiguousarray(array).view(np.uint64)


def test_pairs_print_as_the_programs_pairs(kb, cli):
    s = tavrin.Scorer(kb)
    pairs = word_pairs(kb)
    scores = s.pairs(pairs, threads=4)
    assert scores.dtype == np.float64 and scores.shape == (len(pairs),)
    text = "".join(f"{a}\t{b}\n" for a, b in pairs)
    printed = cli.run("pairs", "-j", "4", stdin=text).stdout
    ours = "".join(
        f"{a}\t{b}\t{'' if math.isnan(x) else format(x, '.6f')}\n"
        for (a, b), x in zip(pairs, scores))
    assert ours == printed
    assert np.isnan(scores[5]) and np.isnan(scores[6])


@pytest.mark.parametrize("senses", [None, "first", "ranked"])
def test_pairs_are_the_same_bits_for_every_thread_count(kb, senses):
    s = tavrin.Scorer(kb, senses=senses)
    pairs = word_pairs(kb)
    one = s.pairs(pairs, threads=1)
    for threads in THREADS:
        assert np.array_equal(bits(s.pairs(pairs, threads=threads)), bits(one))
    # And the same as one sim() at a time.
    expected = [s.sim(a, b) if kb.entries(a) and kb.entries(b) else math.nan
                for a, b in pairs]
    assert np.array_equal(bits(one), bits(np.array(expected)))


def test_pairs_take_any_iterable_of_two_words(scorer):
    expected = scorer.pairs([("car", "bus"), ("dog", "cat")])
    assert np.array_equal(scorer.pairs([["car", "bus"], ["dog", "cat"]]), expected)
    assert np.array_equal(scorer.pairs(iter([("car", "bus"), ("dog", "cat")])),
                          expected)
    assert np.array_equal(scorer.pairs(zip(["car", "dog"], ["bus", "cat"])),
                          expected)
    # Rows of a numpy array of str (numpy.str_ is a str).
    assert np.array_equal(scorer.pairs(np.array([["car", "bus"], ["dog", "cat"]])),
                          expected)
    assert scorer.pairs([]).shape == (0,)


@pytest.mark.parametrize("bad, where", [
    ([("car", "bus"), ("car",)], "pair 1"),
    ([("car", "bus", "x")], "pair 0"),
    ([("car", 3)], "pair 0"),
    (["car\tbus"], "pair 0"),
    (["ab"], "pair 0"),
    ([b"ab"], "pair 0"),
    ([None], "pair 0"),
    # One pair alone, and a str: taken for what they are, said so.
    (("car", "bus"), "pair 0: .* found 'car' .*for one pair, pass a list of it"),
    ("car\tbus", "not a str"),
    (b"car", "not bytes"),
])
def test_pairs_name_the_first_bad_item(scorer, bad, where):
    with pytest.raises(TypeError, match=where):
        scorer.pairs(bad)


@pytest.mark.parametrize("threads", [-1, 1025])
def test_thread_counts_out_of_range(scorer, threads):
    with pytest.raises(ValueError, match="threads"):
        scorer.pairs([("car", "bus")], threads=threads)
    with pytest.raises(ValueError, match="threads"):
        scorer.pairs_array([0], [1], threads=threads)


def entry_arrays(kb, count=20000, seed=7):
    rng = np.random.default_rng(seed)
    first = rng.integers(0, len(kb), count, dtype=np.uint32)
    second = rng.integers(0, len(kb), count, dtype=np.uint32)
    return first, second


def test_pairs_array_scores_entry_by_entry(kb):
    s = tavrin.Scorer(kb, alpha=2.0, bonus=0.0)
    first, second = entry_arrays(kb, 3000)
    expected = np.array([s.score(int(a), int(b)) for a, b in zip(first, second)])
    for threads in THREADS:
        got = s.pairs_array(first, second, threads=threads)
        assert got.dtype == np.float64
        assert np.array_equal(bits(got), bits(expected))


def test_pairs_array_takes_other_integer_arrays_and_keeps_the_shape(kb, scorer):
    first, second = entry_arrays(kb, 600)
    expected = scorer.pairs_array(first, second)
    for dtype in [np.int64, np.int32, np.uint16, np.uint64]:
        got = scorer.pairs_array(first.astype(dtype), second.astype(dtype))
        assert np.array_equal(got, expected)
    assert np.array_equal(scorer.pairs_array(list(first), list(second)), expected)
    # Not contiguous: every other element.
    assert np.array_equal(scorer.pairs_array(first[::2], second[::2]), expected[::2])
    grid = scorer.pairs_array(first.reshape(20, 30), second.reshape(20, 30))
    assert grid.shape == (20, 30) and np.array_equal(grid.ravel(), expected)
    assert scorer.pairs_array([], []).shape == (0,)


def test_pairs_array_refuses_what_is_not_an_entry(kb, scorer):
    n = len(kb)
    for first, second in [([0, n], [1, 2]), ([0, 1], [2, -1]),
                          (np.array([0, 2**40]), [1, 1])]:
        with pytest.raises(IndexError):
            scorer.pairs_array(first, second)
    with pytest.raises(TypeError, match="float"):
        scorer.pairs_array(np.array([0.0, 1.0]), [1, 2])
    with pytest.raises(ValueError, match="same shape"):
        scorer.pairs_array([0, 1], [1])


@pytest.mark.parametrize("call", [
    lambda s, t: s.pairs([("car", "bus"), ("dog", "cat")], threads=t),
    lambda s, t: s.pairs_array([0, 1], [2, 3], threads=t),
    lambda s, t: s.neighbors("dog", k=2, threads=t),
    lambda s, t: s.most_similar("dog", topn=2, threads=t),
    lambda s, t: s.similarity_matrix(["dog", "cat"], threads=t),
    lambda s, t: s.doesnt_match(["dog", "cat", "car"], threads=t),
], ids=["pairs", "pairs_array", "neighbors", "most_similar", "similarity_matrix",
        "doesnt_match"])
def test_threads_run_from_0_to_1024(scorer, call):
    want = call(scorer, 1)
    for threads in (0, 1024):
        got = call(scorer, threads)
        assert (got == want).all() if isinstance(got, np.ndarray) else got == want
    for threads in (-1, 1025):
        with pytest.raises(ValueError) as raised:
            call(scorer, threads)
        assert str(raised.value) == ("threads must be 0 (one per hardware thread) or 1 "
                                     f"to 1024, not {threads}")


@pytest.mark.parametrize("first, error, message", [
    # Past the entry numbers' own type: not an entry number at all.
    (np.array([3, 2**32]), IndexError, "first[1] = 4294967296 is not an entry number"),
    (np.array([2**32], dtype=np.uint64), IndexError,
     "first[0] = 4294967296 is not an entry number"),
    (np.array([-1], dtype=np.int8), IndexError, "first[0] = -1 is not an entry number"),
    # Of the entry numbers' own width, but signed or not integers at all.
    (np.array([-1], dtype=np.int32), IndexError, "first[0] = -1 is not an entry number"),
    (np.array([1.0], dtype=np.float32), TypeError,
     "first: expected integer entry numbers, found an array of dtype float32"),
    # Within it, but past the knowledge base.
    (np.array([2**32 - 1]), IndexError,
     "entry 4294967295 does not exist, expected an entry number from 0 to 668"),
    ([669], IndexError, "entry 669 does not exist, expected an entry number from 0 to 668"),
    (np.array(["ab"]), TypeError, "first: expected integer entry numbers, found an array "
                                  "of dtype <U2"),
])
def test_pairs_array_names_the_element_that_is_no_entry(scorer, first, error, message):
    with pytest.raises(error) as raised:
        scorer.pairs_array(first, [1] * len(first))
    assert raised.value.args == (message,)
    assert scorer.pairs_array(np.array([668], dtype=np.uint64), [0]).shape == (1,)


@pytest.mark.parametrize("pairs, message", [
    ("car", "pairs must be an iterable of (word, word) pairs, not a str, found 'car'"),
    (b"car", "pairs must be an iterable of (word, word) pairs, not bytes, found b'car'"),
    ([("car", "bus"), ("car",)], "pair 1: expected two words (str, str), found ('car',)"),
    ([("car", 3)], "pair 0: expected two words (str, str), found ('car', 3)"),
    (["car"], "pair 0: expected two words (str, str), found 'car' (pairs are taken as an "
              "iterable of pairs: for one pair, pass a list of it, [('car', 'bus')])"),
])
def test_pairs_names_what_is_no_pair(scorer, pairs, message):
    with pytest.raises(TypeError) as raised:
        scorer.pairs(pairs)
    assert raised.value.args == (message,)
