"""Scorer: word and entry scores and neighbours, held against tavrin-ws."""

import math
import sys

import numpy as np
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
    assert repr(tavrin.Scorer(s.kb, alpha=3, senses="ranked")) == (
        f"<tavrin.Scorer '{s.kb.path}' alpha=3.0 w_class=0.5 w_frame=0.125 "
        "w_def=0.25 bonus=0.125 senses='ranked'>")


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
    assert tavrin.UnknownWordError.__mro__[1] is LookupError
    with pytest.raises(tavrin.UnknownWordError, match="unknown word 'zebra'"):
        scorer.sim("car", "zebra")
    with pytest.raises(LookupError):
        scorer.best("zebra", "car")
    with pytest.raises(tavrin.UnknownWordError):
        scorer.neighbors("zebra")
    # A word is taken whole, NUL and all, and named so in the message.
    for word in ["car\x00zebra", "car\x00", "\x00car"]:
        with pytest.raises(tavrin.UnknownWordError) as raised:
            scorer.sim(word, "car")
        assert str(raised.value).startswith("unknown word " + repr(word) + " (not in ")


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
    ({"k": 12, "lang": "zh"}, ["-k", "12", "--lang", "zh"]),
    ({"lang": "en"}, ["--lang", "en"]),
])
def test_neighbors_as_the_program_lists_them(scorer, cli, word, keywords, options):
    got = scorer.neighbors(word, **keywords)
    assert neighbor_lines(scorer.kb, got) == cli.run(
        "neighbors", word, *options).stdout
    assert scorer.neighbors(word, k=0) == []
    for n in got:
        assert n.sense == scorer.kb.sense_name(n.entry)
        assert n.query_sense == scorer.kb.sense_name(n.query_entry)


def test_neighbors_keep_one_language(scorer):
    def han(word):
        return any("\u3400" <= c <= "\u9fff" for c in word)
    mixed = scorer.neighbors("dog", k=None)
    assert any(han(n.sense) for n in mixed)
    assert any(not han(n.sense) for n in mixed)
    chinese = scorer.neighbors("dog", k=None, lang="zh")
    english = scorer.neighbors("dog", k=None, lang="en")
    assert chinese and all(han(n.sense) for n in chinese)
    assert english and not any(han(n.sense) for n in english)
    assert len(chinese) + len(english) == len(mixed)
    with pytest.raises(ValueError, match="'fr'"):
        scorer.neighbors("dog", lang="fr")


def test_neighbors_under_max_senses_as_the_program(kb, cli):
    s = tavrin.Scorer(kb, senses="max")
    assert neighbor_lines(kb, s.neighbors("dog", k=8)) == cli.run(
        "neighbors", "dog", "-k", "8", "--senses", "max").stdout


@pytest.mark.parametrize("keywords, options", [
    ({"per_word": True, "k": 4}, ["--per-word", "-k", "4"]),
    ({"with_synonyms": False, "k": 6}, ["--no-synonyms", "-k", "6"]),
    ({"min_score": 0.5, "k": None}, ["--min-score", "0.5"]),
    ({"min_score": 0.9, "k": 2}, ["--min-score", "0.9", "-k", "2"]),
    ({"pos": "n", "k": 20}, ["--pos", "n", "-k", "20"]),
])
def test_neighbor_options_as_the_programs(scorer, cli, keywords, options):
    for word in ["dog", "bank", "doctor"]:
        assert neighbor_lines(scorer.kb, scorer.neighbors(word, **keywords)) == \
            cli.run("neighbors", word, *options).stdout, word


def test_neighbors_among_candidates(scorer, cli, tmp_path):
    kb = scorer.kb
    words = ["river", "money", "bus", "Dog", "cat@1", "zebra"]
    listed = tmp_path / "candidates.txt"
    listed.write_text("\n".join(words) + "\n", encoding="utf-8")
    with pytest.warns(UserWarning, match="1 of 6 candidate words are unknown"):
        among = scorer.neighbors("bank", k=None, candidates=words)
    assert neighbor_lines(kb, among) == cli.run(
        "neighbors", "bank", "-k", "100", "--candidates", str(listed)).stdout
    # The warning is shown at the caller's line, also through neighbors_frame.
    for call in (scorer.neighbors, scorer.neighbors_frame):
        with pytest.warns(UserWarning) as caught:
            line = sys._getframe().f_lineno + 1
            call("bank", k=3, candidates=["river", "zebra"])
        assert [str(w.message) for w in caught] == [
            "1 of 2 candidate words are unknown and left out"]
        assert (caught[0].filename, caught[0].lineno) == (__file__, line), call
    # Entry numbers mix with words; repeats count once.
    everything = scorer.neighbors("bank", k=None)
    mixed = scorer.neighbors("bank", k=None, candidates=["river", 3, 3, "river"])
    wanted = set(kb.entries("river")) | {3}
    assert mixed == [n for n in everything if n.entry in wanted]
    with pytest.raises(IndexError):
        scorer.neighbors("bank", candidates=[len(kb)])
    with pytest.raises(TypeError, match="candidate"):
        scorer.neighbors("bank", candidates=[1.5])
    # A str or bytes is no list of words (it would be one of its letters).
    for one in ["cat", b"cat"]:
        with pytest.raises(TypeError, match=r"for one word, pass \["):
            scorer.neighbors("dog", candidates=one)
    # k and entry numbers: Python's own errors, never a failed cast.
    for k, error, message in [(-1, ValueError, "k must be 0 or more"),
                              (-2**70, ValueError, "k must be 0 or more"),
                              ("3", TypeError, "k must be an int"),
                              (3.0, TypeError, "k must be an int")]:
        with pytest.raises(error, match=message):
            scorer.neighbors("bank", k=k)
    assert scorer.neighbors("bank", k=2**70) == everything
    with pytest.raises(ValueError, match="min_score must be a number"):
        scorer.neighbors("bank", min_score=float("nan"))
    assert scorer.neighbors("bank", k=np.int64(2)) == everything[:2]
    with pytest.raises(IndexError, match=f"query: entry {2**70} does not exist"):
        scorer.neighbors(2**70)
    with pytest.raises(IndexError, match="first: entry"):
        scorer.explain(2**70, 0)
    with pytest.raises(ValueError, match="invalid pos 'q'"):
        scorer.neighbors("bank", pos="q")


def test_candidate_pos_keeps_the_query_senses_and_filters_the_candidates(scorer):
    kb = scorer.kb
    for word in ["bank", "run", "hot"]:
        everything = scorer.neighbors(word, k=None)
        for pos in ["n", "v", "adj"]:
            kept = scorer.neighbors(word, k=None, candidate_pos=pos)
            assert kept == [n for n in everything if n.pos == pos]
    # pos restricts the query as --pos does; bank has no verb sense.
    with pytest.raises(tavrin.UnknownWordError):
        scorer.neighbors("bank", pos="v")
    assert scorer.neighbors("bank", candidate_pos="v")


# Words as people type them, each as `tavrin-ws sim` reads it.
TYPED = [("Car", "automobile"), ("bank@2", "river"), ("bank#n", "river"),
         ("children", "man"), ("went", "come"), (" dog ", "cat")]


@pytest.mark.parametrize("first, second", TYPED)
def test_typed_words_as_the_program_reads_them(kb, cli, first, second):
    s = tavrin.Scorer(kb)
    best = s.best(first, second)
    assert f"{best.score:.6f}\t{kb.sense_name(best.first)}\t" \
        f"{kb.sense_name(best.second)}\n" == cli.run("sim", first, second).stdout
    assert kb.entries(first) == [e for e in kb.entries(first)]
    assert best.first in kb.entries(first)


@pytest.mark.parametrize("first, second, options", [
    ("cat@3", "dog", []),
    ("zebra", "dog", []),
    ("bank", "river", ["--pos", "v"]),
    ("spring#q", "dog", []),
])
def test_words_not_found_give_the_programs_reason(kb, cli, first, second, options):
    s = tavrin.Scorer(kb)
    pos = options[1] if options else None
    with pytest.raises(tavrin.UnknownWordError) as raised:
        s.sim(first, second, pos=pos)
    failed = cli.run("sim", first, second, *options, check=False)
    assert failed.stderr == f"tavrin-ws: error: {raised.value}\n"


def test_an_unknown_part_of_speech_is_refused_as_the_program_refuses_it(kb, cli):
    s = tavrin.Scorer(kb)
    for call in [lambda: s.sim("bank", "river", pos="q"),
                 lambda: s.pairs([("bank", "river")], pos="q"),
                 lambda: kb.entries("bank", pos="q"),
                 lambda: kb.relation("hot", "cold", pos="q"),
                 lambda: tavrin.evaluate(s, [("a", "b", 1)], pos="q")]:
        with pytest.raises(ValueError) as raised:
            call()
        message = str(raised.value)
        assert "expected n, v, a, r or a part of speech of the knowledge " \
               "base (n, v, adj)" in message
    printed = cli.run("sim", "bank", "river", "--pos", "q", check=False).stderr
    assert message.split(": ", 1)[1] in printed


def test_pairs_with_a_part_of_speech(kb, cli):
    s = tavrin.Scorer(kb)
    pairs = [("bank", "river"), ("run", "walk"), ("hot", "cold"), ("run#n", "walk")]
    for pos in ["n", "v"]:
        scores = s.pairs(pairs, pos=pos)
        text = "".join(f"{a}\t{b}\n" for a, b in pairs)
        printed = cli.run("pairs", "--pos", pos, stdin=text).stdout
        assert "".join(
            f"{a}\t{b}\t{'' if math.isnan(x) else format(x, '.6f')}\n"
            for (a, b), x in zip(pairs, scores)) == printed


def explain_lines(printed):
    """KEY -> fields of the lines `sim --explain` prints after the score."""
    lines = printed.splitlines()
    return lines[0].split("\t"), {
        line.split("\t")[0]: line.split("\t")[1:] for line in lines[1:]}


@pytest.mark.parametrize("keywords, options", SETTINGS)
def test_explain_as_sim_explain(kb, cli, keywords, options):
    s = tavrin.Scorer(kb, **keywords)
    for first, second in PAIRS + [("doctor", "patient"), ("summer", "spring"),
                                  ("well", "unwell")]:
        if not (kb.entries(first) and kb.entries(second)):
            continue
        e = s.explain(first, second)
        # The score is sim()'s, and the terms make it, bit for bit.
        assert e.score == s.sim(first, second)
        assert e.score == e.undamped * e.damping_factor * e.rank_factor
        head, facts = explain_lines(
            cli.run("sim", "--explain", first, second, *options).stdout)
        assert head == [f"{e.score:.6f}", e.first_sense, e.second_sense]
        assert facts["first"][:3] == [e.first_sense, kb.pos(e.first),
                                      f"rank {e.ranks[0]}"]
        assert facts["main concepts"][:2] == list(e.main_concepts)
        assert facts["bonus"][0] == f"{e.bonus:.6f}"
        assert facts["class"][0] == f"{e.class_term:.6f}"
        assert facts["frame"][0] == f"{e.frame_term:.6f}"
        assert facts["definition"][0] == f"{e.def_term:.6f}"
        assert facts["total"] == [f"{e.score:.6f}"]
        if e.same_main:
            assert e.class_concepts is None and e.steps is None
        else:
            assert facts["class concepts"] == list(e.class_concepts)
            assert facts["common hypernym"][0] == (e.common_hypernym or "(none)")
        if e.damping == "none":
            assert facts["damping"] == ["none"]
        else:
            assert facts["damping"][0] == f"* {e.damping_factor:g}"


def test_explain_of_entries_and_its_errors(scorer, kb):
    doctor, patient = kb.entries("doctor")[0], kb.entries("patient")[0]
    e = scorer.explain(doctor, patient)
    assert (e.first, e.second, e.ranks) == (doctor, patient, (1, 1))
    assert e.score == scorer.score(doctor, patient)
    assert e.damping == "role pair" and e.damping_factor == 0.35
    with pytest.raises(IndexError):
        scorer.explain(doctor, len(kb))
    with pytest.raises(tavrin.UnknownWordError):
        scorer.explain("zebra", "dog")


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


def test_both_engines_give_the_same_numbers(kb):
    words = [w for w in words_of(kb)][:40]
    pairs = [(a, b) for a in words for b in words]
    s = tavrin.Scorer(kb)
    assert tavrin.engine() == "precomputed"
    try:
        precomputed = (s.pairs(pairs), s.neighbors("dog", k=30))
        tavrin.set_engine("library")
        assert tavrin.engine() == "library"
        library = (s.pairs(pairs), s.neighbors("dog", k=30))
    finally:
        tavrin.set_engine("precomputed")
    assert precomputed[0].tobytes() == library[0].tobytes()
    assert precomputed[1] == library[1]
    with pytest.raises(ValueError, match="invalid engine 'fast'"):
        tavrin.set_engine("fast")
