"""Scorer: word and entry scores and neighbours, held against tavrin-ws."""

import math

import pytest

import tavrin
from conftest import words_of

PAIRS = [("car", "automobile"), ("bank", "river"), ("dog", "cat"),
         ("hot", "cold"), ("doctor", "nurse"), ("buy", "sell"),
         ("狗", "puppy"), ("bank", "bank")]

# (Scorer keywords, the same as tavrin-ws options)
SETTINGS = [
    ({}, []),
    ({"senses": "first"}, ["--senses", "first"]),
    ({"senses": "ranked"}, ["--senses", "ranked"]),
    ({"alpha": 3.0, "w_class": 0.25, "w_def": 0.5},
     ["--alpha", "3", "--w-class", "0.25", "--w-def", "0.5"]),
    ({"w_frame": 0.0, "bonus": 0.3}, ["--w-frame", "0", "--bonus", "0.3"]),
]


def test_defaults_are_the_programs():
    s = tavrin.Scorer(tavrin.KnowledgeBase.load())
    assert (s.alpha, s.w_class, s.w_frame, s.w_def, s.bonus) == (
        1.5, 0.5, 0.125, 0.25, 0.125)
    assert s.senses is None
    assert s.sim("car", "automobile") == 1.0


@pytest.mark.parametrize("keywords, options", SETTINGS)
def test_sim_and_its_senses_as_the_program_prints_them(kb, cli, keywords, options):
    s = tavrin.Scorer(kb, **keywords)
    for first, second in PAIRS:
        best = s.best(first, second)
        assert best.score == s.sim(first, second)
        line = f"{best.score:.6f}\t{kb.sense_name(best.first)}\t" \
               f"{kb.sense_name(best.second)}\n"
        assert line == cli.run("sim", first, second, *options).stdout


def test_sense_scores_as_sim_all(kb, cli):
    s = tavrin.Scorer(kb)
    for first, second in PAIRS:
        printed = "".join(
            f"{p.score:.6f}\t{kb.sense_name(p.first)}\t{kb.sense_name(p.second)}\n"
            for p in s.sense_scores(first, second))
        assert printed == cli.run("sim", "--all", first, second).stdout
        all_pairs = s.sense_scores(first, second)
        assert [p.score for p in all_pairs] == [
            s.score(p.first, p.second) for p in all_pairs]


def test_score_of_entries(kb):
    s = tavrin.Scorer(kb)
    car, automobile = kb.entries("car")[0], kb.entries("automobile")[0]
    assert s.score(car, automobile) == 1.0
    # Entry scores are symmetric here and the word score is their best.
    bank, river = kb.entries("bank"), kb.entries("river")
    assert s.sim("bank", "river") == max(
        s.score(a, b) for a in bank for b in river)
    for first, second in [(-1, 0), (0, 669), (669, 0), (2**40, 0)]:
        with pytest.raises(IndexError, match="does not exist, expected an entry number from 0 to 668"):
            s.score(first, second)
    with pytest.raises(TypeError):
        s.score(0.0, 1)


def test_unknown_words_are_errors(scorer):
    with pytest.raises(tavrin.UnknownWordError, match="unknown word 'zebra'"):
        scorer.sim("car", "zebra")
    with pytest.raises(LookupError):
        scorer.best("zebra", "car")
    with pytest.raises(tavrin.UnknownWordError):
        scorer.neighbors("zebra")


# Each value is taken by Scorer exactly when tavrin-ws takes it.
@pytest.mark.parametrize("name", ["alpha", "w_class", "w_frame", "w_def", "bonus"])
@pytest.mark.parametrize("value", [0.0, -0.5, 1e-50, 2.0, 1e39, math.inf, math.nan])
def test_tuning_values_are_checked_as_the_program_checks_them(kb, cli, name, value):
    option = "--" + name.replace("_", "-")
    accepted_by_cli = cli.run("sim", "car", "bus", option, repr(value),
                              check=False).returncode == 0
    try:
        tavrin.Scorer(kb, **{name: value})
        accepted = True
    except ValueError as error:
        assert name in str(error)
        accepted = False
    assert accepted == accepted_by_cli


def test_senses_must_be_a_known_rule(kb):
    for rule in ["max", "first", "ranked", None]:
        assert tavrin.Scorer(kb, senses=rule).senses == rule
    with pytest.raises(ValueError, match="'best'"):
        tavrin.Scorer(kb, senses="best")


def neighbor_lines(kb, neighbors):
    return "".join(
        f"{n.score:.6f}\t{n.sense}\t{n.pos}\t{n.query_sense}\n" for n in neighbors)


@pytest.mark.parametrize("word", ["dog", "bank", "hot", "buy"])
@pytest.mark.parametrize("keywords, options", [
    ({}, []),
    ({"k": 3}, ["-k", "3"]),
    ({"k": 25, "with_self": True}, ["-k", "25", "--with-self"]),
])
def test_neighbors_as_the_program_lists_them(scorer, cli, word, keywords, options):
    got = scorer.neighbors(word, **keywords)
    assert neighbor_lines(scorer.kb, got) == cli.run(
        "neighbors", word, *options).stdout
    assert scorer.neighbors(word, k=0) == []
    for n in got:
        assert n.sense == scorer.kb.sense_name(n.entry)
        assert n.query_sense == scorer.kb.sense_name(n.query_entry)


def test_neighbors_under_max_senses_as_the_program(kb, cli):
    s = tavrin.Scorer(kb, senses="max")
    assert neighbor_lines(kb, s.neighbors("dog", k=8)) == cli.run(
        "neighbors", "dog", "-k", "8", "--senses", "max").stdout


def test_neighbors_among_candidates_and_of_one_part_of_speech(scorer):
    kb = scorer.kb
    everything = scorer.neighbors("bank", k=len(kb))
    wanted = {e for w in ["river", "money", "bus", "dog"] for e in kb.entries(w)}
    wanted.add(3)
    among = scorer.neighbors("bank", k=len(kb),
                             candidates=["river", "money", 3, "bus", "dog", 3])
    assert among == [n for n in everything if n.entry in wanted]
    verbs = scorer.neighbors("bank", k=len(kb), pos="v")
    assert verbs and verbs == [n for n in everything if n.pos == "v"]
    assert scorer.neighbors("bank", pos="no-such-pos") == []
    with pytest.raises(IndexError):
        scorer.neighbors("bank", candidates=[len(kb)])
    with pytest.raises(TypeError, match="candidate"):
        scorer.neighbors("bank", candidates=[1.5])
    with pytest.raises(ValueError):
        scorer.neighbors("bank", k=-1)


def test_neighbors_of_an_entry_are_those_of_a_one_sense_word(scorer):
    kb = scorer.kb
    for word in words_of(kb)[:40]:
        senses = kb.entries(word)
        if len(senses) == 1:
            assert scorer.neighbors(senses[0], k=7) == scorer.neighbors(word, k=7)


@pytest.mark.parametrize("threads", [1, 2, 5, 16])
def test_neighbors_do_not_depend_on_the_thread_count(scorer, threads):
    assert scorer.neighbors("dog", k=40, threads=threads) == \
        scorer.neighbors("dog", k=40, threads=1)
