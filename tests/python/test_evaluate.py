"""evaluate(): the figures of tavrin-ws eval, from a file or from triples."""

import math

import numpy as np
import pytest

import tavrin

RATED = [("car", "automobile", 9.5), ("dog", "cat", 6.1), ("hot", "cold", 2.0),
         ("dog", "puppy", 7.8), ("river", "bank", 3.3), ("cup", "zebra", 1.0),
         ("doctor", "nurse", 7.0), ("buy", "sell", 5.5)]


def write_dataset(path, rows, header=True):
    lines = ["word1\tword2\tscore"] if header else []
    lines += [f"{a}\t{b}\t{r}\textra" for a, b, r in rows]
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return path


def program_figures(cli, path, *options):
    printed = cli.run("eval", str(path), *options).stdout
    return dict(line.split("\t") for line in printed.splitlines())


@pytest.mark.parametrize("keywords, options", [
    ({}, []), ({"senses": "ranked"}, ["--senses", "ranked"])])
def test_figures_are_the_programs(kb, cli, tmp_path, keywords, options):
    path = write_dataset(tmp_path / "rated.tsv", RATED)
    s = tavrin.Scorer(kb, **keywords)
    e = tavrin.evaluate(s, path)
    figures = program_figures(cli, path, *options)
    assert str(e.pairs) == figures["pairs"] and str(e.covered) == figures["covered"]
    for name in ["coverage", "spearman", "pearson"]:
        assert f"{getattr(e, name):.6f}" == figures[name], name
    assert e.pairs == 8 and e.covered == 7
    # The per-pair scores are those of pairs().
    expected = s.pairs([(a, b) for a, b, _ in RATED])
    assert np.array_equal(e.scores, expected, equal_nan=True)
    assert math.isnan(e.scores[5])


@pytest.mark.parametrize("first, message", [
    # Neither word known and no rating: a header of other names, skipped.
    ("Erstes\tZweites\tWert", None),
    # A known word on it: a pair whose rating is bad, as the program says.
    ("car\tbus\tgood", ":1:9: expected a rating (a number) in column 3, found 'good'"),
    ("car\tZweites\tWert", ":1:13: expected a rating (a number) in column 3, found 'Wert'"),
])
def test_a_first_line_without_a_rating_is_a_header_only_of_unknown_words(
        scorer, cli, tmp_path, first, message):
    path = tmp_path / "rated.tsv"
    path.write_text(first + "\ndog\tcat\t5\nhot\tcold\t2\ncar\tbus\t7\n",
                    encoding="utf-8")
    program = cli.run("eval", str(path), check=False)
    if message is None:
        assert tavrin.evaluate(scorer, path)[:2] == (3, 3)
        assert program.returncode == 0 and program.stdout.startswith("pairs\t3\n")
    else:
        with pytest.raises(tavrin.DatasetError) as raised:
            tavrin.evaluate(scorer, path)
        assert str(raised.value) == f"{path}{message}"
        assert program.returncode == 1
        assert program.stderr == f"tavrin-ws: error: {path}{message}\n"


def test_triples_path_and_str_path_agree(scorer, tmp_path):
    path = write_dataset(tmp_path / "rated.tsv", RATED, header=False)
    from_file = tavrin.evaluate(scorer, path)
    from_str = tavrin.evaluate(scorer, str(path))
    from_triples = tavrin.evaluate(scorer, RATED)
    from_generator = tavrin.evaluate(scorer, (row for row in RATED))
    for other in [from_str, from_triples, from_generator]:
        assert other[:5] == from_file[:5]
        assert np.array_equal(other.scores, from_file.scores, equal_nan=True)


def test_undefined_figures_are_none(scorer):
    empty = tavrin.evaluate(scorer, [])
    assert (empty.pairs, empty.covered, empty.coverage) == (0, 0, None)
    assert empty.spearman is None and empty.pearson is None
    one = tavrin.evaluate(scorer, [("car", "bus", 3), ("zebra", "car", 1)])
    assert one.coverage == 0.5 and one.spearman is None
    flat = tavrin.evaluate(scorer, [("car", "bus", 3), ("dog", "cat", 3)])
    assert flat.covered == 2 and flat.pearson is None


@pytest.mark.parametrize("text, message", [
    ("car\tbus\t1\ncar bus 2\n", r"rated\.tsv:2: expected two tab-separated words"),
    ("car\tbus\t1\ncar\tbus\tlow\n", r"rated\.tsv:2:9: expected a rating"),
    ("car\tbus\t1\ncar\tbus\n", r"rated\.tsv:2: expected a rating in column 3"),
])
def test_malformed_datasets_name_file_and_line(scorer, cli, tmp_path, text, message):
    path = tmp_path / "rated.tsv"
    path.write_text(text, encoding="utf-8")
    with pytest.raises(tavrin.DatasetError, match=message) as raised:
        tavrin.evaluate(scorer, path)
    # The program's own message, word for word.
    failed = cli.run("eval", str(path), check=False)
    assert failed.returncode == 1
    assert failed.stderr == f"tavrin-ws: error: {raised.value}\n"


def test_unreadable_datasets_and_bad_triples(scorer, tmp_path):
    with pytest.raises(tavrin.DatasetError, match="No such file"):
        tavrin.evaluate(scorer, tmp_path / "absent.tsv")
    with pytest.raises(ValueError):  # DatasetError is a ValueError
        tavrin.evaluate(scorer, tmp_path)
    with pytest.raises(TypeError, match="pair 1"):
        tavrin.evaluate(scorer, [("car", "bus", 1), ("car", "bus")])
    with pytest.raises(TypeError, match=r"pair 1 \('car', 'bus', 'high'\): "
                       r"the rating must be a number, found 'high'"):
        tavrin.evaluate(scorer, [("car", "bus", 2), ("car", "bus", "high")])
    with pytest.raises(ValueError, match="finite"):
        tavrin.evaluate(scorer, [("car", "bus", math.nan)])


SHAPE = "expected (word, word, rating) or (word, word, rating, pos), found "


@pytest.mark.parametrize("bad, error, message", [
    (("car", "bus"), TypeError, "pair 1: " + SHAPE + "('car', 'bus')"),
    (("car", "bus", 1, "n", "x"), TypeError, "pair 1: " + SHAPE + "('car', 'bus', 1, 'n', 'x')"),
    ("cab", TypeError, "pair 1: " + SHAPE + "'cab'"),   # a str of three letters
    (("car", 3, 1), TypeError, "pair 1: " + SHAPE + "('car', 3, 1)"),
    ((3, "car", 1), TypeError, "pair 1: " + SHAPE + "(3, 'car', 1)"),
    (("car", "bus", 1, 5), TypeError, "pair 1: " + SHAPE + "('car', 'bus', 1, 5)"),
    (("car", "bus", None), TypeError,
     "pair 1 ('car', 'bus', None): the rating must be a number, found None"),
    (("car", "bus", math.inf), ValueError,
     "pair 1 ('car', 'bus', inf): the rating must be a finite number"),
])
def test_bad_triples_are_named_by_their_place(scorer, bad, error, message):
    with pytest.raises(error) as raised:
        tavrin.evaluate(scorer, [("dog", "cat", 2), bad, ("hot", "cold", 1)])
    assert raised.value.args == (message,)
    # Three items and four, with a rating of any number type, are pairs.
    assert tavrin.evaluate(scorer, [["dog", "cat", 2], ("car", "bus", 1.5, "n"),
                                    ("hot", "cold", np.float32(1))]).pairs == 3


def test_the_calls_pos_wins_over_the_datasets_column(scorer, cli, tmp_path):
    # Words with a noun and a verb that score apart as either.
    rows = [("fish", "train", 3.0), ("cook", "nurse", 8.0), ("drink", "rain", 1.0)]
    path = tmp_path / "rated.tsv"
    path.write_text("word1\tword2\tscore\tpos\n" +
                    "".join(f"{a}\t{b}\t{r}\tn\n" for a, b, r in rows),
                    encoding="utf-8")
    as_nouns = tavrin.evaluate(scorer, path)
    as_verbs = tavrin.evaluate(scorer, path, pos="v")
    assert list(as_nouns.scores) == [scorer.sim(a + "#n", b + "#n") for a, b, _ in rows]
    assert list(as_verbs.scores) == [scorer.sim(a + "#v", b + "#v") for a, b, _ in rows]
    assert list(as_verbs.scores) != list(as_nouns.scores)
    # As the program's --pos does.
    figures = program_figures(cli, path, "--pos", "v")
    assert f"{as_verbs.spearman:.6f}" == figures["spearman"]


def test_a_fourth_item_is_the_pairs_part_of_speech(scorer):
    rows = [("fish", "train", 3.0), ("cook", "nurse", 8.0), ("drink", "rain", 1.0)]
    for pos in ["n", "v"]:
        got = tavrin.evaluate(scorer, [(a, b, r, pos) for a, b, r in rows])
        assert list(got.scores) == [scorer.sim(f"{a}#{pos}", f"{b}#{pos}")
                                    for a, b, _ in rows], pos
    # The call's part of speech wins here too.
    got = tavrin.evaluate(scorer, [(a, b, r, "n") for a, b, r in rows], pos="v")
    assert list(got.scores) == [scorer.sim(a + "#v", b + "#v") for a, b, _ in rows]
