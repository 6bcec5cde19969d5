"""pandas DataFrames of pairs and neighbours."""

import math
import subprocess
import sys

import pytest

pandas = pytest.importorskip("pandas")


def test_pairs_frame_is_pairs_with_the_words(scorer):
    pairs = [("cat", "dog"), ("car", "zebra"), ("Cars", "bus")]
    frame = scorer.pairs_frame(pairs)
    assert list(frame.columns) == ["first", "second", "score"]
    assert list(frame["first"]) == ["cat", "car", "Cars"]
    scores = scorer.pairs(pairs)
    assert frame["score"][0] == scores[0] and frame["score"][2] == scores[2]
    assert math.isnan(frame["score"][1])
    # A DataFrame's columns go back in, and so does a DataFrame of two.
    again = scorer.pairs_frame(zip(frame["first"], frame["second"]))
    assert again.equals(frame)
    assert scorer.pairs_frame(frame[["first", "second"]]).equals(frame)
    with pytest.raises(TypeError, match="found 3 columns"):
        scorer.pairs(frame)


def test_neighbors_frame_is_neighbors_row_by_row(scorer):
    rows = scorer.neighbors("dog", k=4, per_word=True)
    frame = scorer.neighbors_frame("dog", k=4, per_word=True)
    assert list(frame.columns) == list(rows[0]._fields)
    assert [tuple(r) for r in frame.itertuples(index=False)] == [tuple(r) for r in rows]
    assert scorer.neighbors_frame("dog", k=0).empty
    # Without k, the ten that neighbors lists.
    assert [tuple(r) for r in scorer.neighbors_frame("dog").itertuples(index=False)] == [
        tuple(r) for r in scorer.neighbors("dog")]
    assert len(scorer.neighbors("dog")) == 10


def test_without_pandas_the_error_says_what_to_install(tmp_path):
    code = ("import sys; sys.modules['pandas'] = None; import tavrin\n"
            "s = tavrin.Scorer(tavrin.KnowledgeBase.load())\n"
            "print(s.sim('car', 'bus') > 0)\n"
            "s.pairs_frame([('car', 'bus')])\n")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True,
                          text=True, cwd=tmp_path)
    assert done.stdout == "True\n"
    assert "ImportError: tavrin's DataFrame results need pandas" in done.stderr
    assert "python3-pandas" in done.stderr
