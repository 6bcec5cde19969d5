"""The checks and defaults of tavrin.dask's options: the scoring options (as
tavrin-ws checks them, with its messages), the list options of a neighbour
table, how a pair file is cut into blocks and a table into tasks, and the
arguments of the jobs, refused before any task runs."""

from __future__ import annotations

import hashlib
import os
import re
import struct

import dask.bag as db
import dask.dataframe as dd
import pandas as pd
import pytest

import tavrin
import tavrin.dask as td
from tavrin.dask import ListOptions, ScoringOptions
from tavrin.dask import _jobs
from tavrin.dask._jobs import default_block_size
from tavrin.dask._pair_blocks import block_size_for, split_pair_file
from tavrin.dask._parts import part_name

pytestmark = pytest.mark.timeout(180)

FLOAT_MAX = struct.unpack("<f", b"\xff\xff\x7f\x7f")[0]
KIB, MIB = 1 << 10, 1 << 20


def test_the_scoring_defaults_are_the_programs():
    options = ScoringOptions()
    assert options.tuning() == {"alpha": 1.5, "w_class": 0.5, "w_frame": 0.125,
                                "w_def": 0.25, "bonus": 0.125}
    assert (options.senses, options.engine, options.measure) == (
        "weighted", "precomputed", "similarity")
    assert ScoringOptions.make("max", {}) == ScoringOptions(senses="max")


@pytest.mark.parametrize("kwargs, message", [
    ({"alpha": 0}, "invalid value '0' for --alpha: expected a number greater than 0"),
    ({"alpha": -1.5}, "invalid value '-1.5' for --alpha: expected a number greater than 0"),
    ({"alpha": "abc"}, "invalid value 'abc' for --alpha: expected a number greater than 0"),
    ({"alpha": None}, "invalid value 'None' for --alpha: expected a number greater than 0"),
    ({"alpha": float("inf")}, "invalid value 'inf' for --alpha: expected a number greater than 0"),
    ({"alpha": 1e-50}, "invalid value '1e-50' for --alpha: too small"),
    # Past the largest float, as the program says it (not "at least 0").
    ({"alpha": 3.5e38}, "invalid value '3.5e+38' for --alpha: expected a number of at "
                        "most 3.40282e+38 (the largest float)"),
    ({"w_class": -0.1}, "invalid value '-0.1' for --w-class: expected a number of at least 0"),
    ({"w_frame": float("nan")}, "invalid value 'nan' for --w-frame: expected a number of at least 0"),
    ({"w_def": "-1"}, "invalid value '-1' for --w-def: expected a number of at least 0"),
    ({"bonus": "1e39"}, "invalid value '1e39' for --bonus: expected a number of at most "
                        "3.40282e+38 (the largest float)"),
    ({"bonus": float("-inf")}, "invalid value '-inf' for --bonus: expected a number of at least 0"),
    ({"senses": "best"}, "invalid value 'best' for --senses: expected weighted, max, first or ranked"),
    ({"engine": "fast"}, "invalid value 'fast' for --engine: expected precomputed or library"),
    ({"measure": "closeness"}, "invalid value 'closeness' for --measure: expected "
                               "similarity or relatedness"),
])
def test_bad_scoring_options_are_named_as_the_program_names_them(kwargs, message):
    with pytest.raises(ValueError) as raised:
        ScoringOptions(**kwargs)
    assert str(raised.value) == message


@pytest.mark.parametrize("kwargs, tuning", [
    # Zero weights turn a term off; the largest float is still a number.
    ({"w_class": 0, "w_frame": 0.0, "w_def": "0", "bonus": 0},
     {"w_class": 0.0, "w_frame": 0.0, "w_def": 0.0, "bonus": 0.0}),
    ({"alpha": FLOAT_MAX, "bonus": FLOAT_MAX}, {"alpha": FLOAT_MAX, "bonus": FLOAT_MAX}),
    # The smallest alpha a float holds is not zero.
    ({"alpha": 1e-45}, {"alpha": 1e-45}),
    ({"alpha": "2.5", "w_def": "0.75"}, {"alpha": 2.5, "w_def": 0.75}),
])
def test_boundary_tuning_values_are_taken_as_numbers(kwargs, tuning):
    got = ScoringOptions(**kwargs).tuning()
    for name, value in tuning.items():
        assert got[name] == value and isinstance(got[name], float)


def test_make_takes_engine_and_measure_with_the_tuning_and_refuses_other_names():
    options = ScoringOptions.make("first", {"engine": "library", "measure": "relatedness",
                                            "alpha": 2})
    assert (options.senses, options.engine, options.measure, options.alpha) == (
        "first", "library", "relatedness", 2.0)
    with pytest.raises(TypeError) as raised:
        ScoringOptions.make("weighted", {"zeta": 1, "gamma": 2, "alpha": 1})
    assert str(raised.value) == "unknown tuning value(s): gamma, zeta"


def test_the_list_defaults_are_the_programs():
    assert ListOptions() == ListOptions(k=10, with_self=False, pos=None,
                                        with_synonyms=True, per_word=False,
                                        min_score=None, lang=None)
    assert ListOptions().k == 10 and ListOptions().with_synonyms is True


@pytest.mark.parametrize("kwargs, message", [
    ({"k": 0}, "invalid value '0' for k: expected a whole number from 1, or None"),
    ({"k": -3}, "invalid value '-3' for k: expected a whole number from 1, or None"),
    ({"k": True}, "invalid value 'True' for k: expected a whole number from 1, or None"),
    ({"k": 2.0}, "invalid value '2.0' for k: expected a whole number from 1, or None"),
    ({"k": "3"}, "invalid value '3' for k: expected a whole number from 1, or None"),
    ({"pos": ""}, "invalid value '' for pos: expected a part of speech"),
    ({"pos": 1}, "invalid value '1' for pos: expected a part of speech"),
    ({"min_score": float("nan")}, "invalid value 'nan' for min_score: expected a number"),
    ({"min_score": "high"}, "invalid value 'high' for min_score: expected a number"),
    ({"min_score": [0.5]}, "invalid value '[0.5]' for min_score: expected a number"),
    ({"lang": "fr"}, "invalid value 'fr' for lang: expected zh or en"),
    ({"lang": ""}, "invalid value '' for lang: expected zh or en"),
])
def test_bad_list_options_are_named(kwargs, message):
    with pytest.raises(ValueError) as raised:
        ListOptions(**kwargs)
    assert str(raised.value) == message


def test_list_options_at_their_bounds_are_taken():
    assert ListOptions(k=1).k == 1
    assert ListOptions(k=None).k is None
    assert ListOptions(pos="n").pos == "n"
    for given, taken in (("0.5", 0.5), (0, 0.0), (-1, -1.0), (float("-inf"), float("-inf"))):
        value = ListOptions(min_score=given).min_score
        assert value == taken and isinstance(value, float)
    assert ListOptions(lang="zh").lang == "zh" and ListOptions(lang="en").lang == "en"
    flags = ListOptions(with_self=1, with_synonyms=0, per_word="yes")
    assert (flags.with_self, flags.with_synonyms, flags.per_word) == (True, False, True)


@pytest.mark.parametrize("file_size, threads, size", [
    (0, 1, 256 * KIB),                      # never below 256 KiB
    (4 * MIB, 1, 1 * MIB),                  # four blocks per thread
    (40 * MIB, 2, 5 * MIB),
    (40 * MIB + 7, 2, (40 * MIB + 7) // 8),
    (256 * KIB * 8 - 1, 2, 256 * KIB),      # just under the least block
    (256 * KIB * 8 + 8, 2, 256 * KIB + 1),  # just over it
    (64 * MIB, 1, 16 * MIB),                # exactly the largest block
    (64 * MIB + 4, 1, 16 * MIB),            # never above 16 MiB
    (1 << 40, 3, 16 * MIB),
])
def test_a_pair_file_is_cut_into_about_four_blocks_per_thread(file_size, threads, size):
    assert block_size_for(file_size, threads) == size


def test_blocks_end_after_line_ends_and_name_their_first_lines(tmp_path):
    lines = [b"car\tbus\n", b"a\tb\n", b"longer words\there\n", b"\n", b"x\ty\n", b"end\tof"]
    source = tmp_path / "pairs.tsv"
    data = b"".join(lines)
    source.write_bytes(data)
    digest, blocks = split_pair_file(str(source), 5)
    assert digest == hashlib.sha256(data).hexdigest()
    # Each block runs to the end of the line its fifth byte is on.
    assert [(b.offset, b.length, b.first_line) for b in blocks] == [
        (0, 8, 1), (8, 22, 2), (30, 5, 4), (35, 6, 6)]
    for b in blocks:
        chunk = data[b.offset:b.offset + b.length]
        assert b.sha256 == hashlib.sha256(chunk).hexdigest()
        assert (b.path, b.source, b.file_size) == (str(source), str(source), len(data))
    # A block exactly one line long ends where it is, and an empty file has none.
    assert [(b.offset, b.length) for b in split_pair_file(str(source), 8)[1][:1]] == [(0, 8)]
    empty = tmp_path / "empty.tsv"
    empty.write_bytes(b"")
    assert split_pair_file(str(empty), 5) == (hashlib.sha256(b"").hexdigest(), [])


def test_a_relative_pair_file_is_read_at_its_absolute_path(tmp_path, monkeypatch):
    (tmp_path / "p.tsv").write_bytes(b"a\tb\n")
    monkeypatch.chdir(tmp_path)
    _, [block] = split_pair_file("p.tsv", 1 << 20)
    assert (block.path, block.source) == (str(tmp_path / "p.tsv"), "p.tsv")
    assert re.fullmatch(r"[0-9a-f]{64}", block.sha256)


@pytest.mark.parametrize("entries, block", [
    (0, 1024), (1, 1024), (669, 1024),       # a small dictionary: at most 1024 a task
    (3906, 1024), (3907, 1023), (4000, 1000),  # else about four million scores
    (4_000_000, 1), (4_000_001, 1),          # and never no query
])
def test_a_table_is_cut_into_tasks_of_about_four_million_scores(entries, block):
    assert default_block_size(entries) == block


def test_the_queries_of_a_table_are_a_range_inside_the_dictionary(client, sample_kb):
    entries = 669
    text, summary = td.neighbor_table_text(sample_kb, 3, queries=range(entries, entries),
                                           client=client)
    assert (text, summary["queries"], summary["rows"]) == (b"", 0, 0)
    last = td.neighbor_table_text(sample_kb, 3, queries=range(entries - 2, entries),
                                  client=client)[1]
    assert (last["queries"], last["rows"]) == (2, 6)
    for by, queries, error, message in [
        ("entry", range(0, entries + 1), ValueError, f"queries 0..{entries + 1} outside 0..{entries}"),
        ("entry", range(-1, 2), ValueError, f"queries -1..2 outside 0..{entries}"),
        ("entry", range(0, 4, 2), TypeError, "queries must be a range of query numbers with step 1"),
        ("entry", [1, 2], TypeError, "queries must be a range of query numbers with step 1"),
        ("sense", None, ValueError, "invalid value 'sense' for by: expected entry or word"),
    ]:
        with pytest.raises(error) as raised:
            td.neighbor_table_text(sample_kb, 3, by=by, queries=queries, client=client)
        assert str(raised.value) == message


def test_block_sizes_are_whole_numbers_from_one(client, tmp_path, sample_kb):
    table = td.neighbor_table(sample_kb, 2, queries=range(10, 13), block_size=1,
                              output=tmp_path / "table", client=client)
    assert [os.path.basename(p) for p in table["parts"]] == [
        "part-00000.tsv", "part-00001.tsv", "part-00002.tsv"]
    source = tmp_path / "pairs.tsv"
    source.write_bytes(b"car\tbus\ndog\tcat\nhot\tcold\n")
    counts = td.score_pair_file(source, sample_kb, output=tmp_path / "scores",
                                blocksize=1, client=client)
    assert (len(counts["parts"]), counts["pairs"]) == (3, 3)
    for value in (0, -1, 2.5, "4"):
        with pytest.raises(ValueError) as raised:
            td.neighbor_table_text(sample_kb, 2, queries=range(0, 3), block_size=value,
                                   client=client)
        assert str(raised.value) == f"invalid value '{value}' for block_size"
        with pytest.raises(ValueError) as raised:
            td.pair_file_text(source, sample_kb, blocksize=value, client=client)
        assert str(raised.value) == f"invalid value '{value}' for blocksize"
    assert sorted(os.listdir(tmp_path)) == ["pairs.tsv", "scores", "table"]


def test_pairs_must_be_a_frame_of_two_columns_or_a_bag(client, sample_kb):
    one = dd.from_pandas(pd.DataFrame({"a": ["car"]}), npartitions=1)
    with pytest.raises(ValueError) as raised:
        td.score_pairs(one, sample_kb)
    assert str(raised.value) == "a DataFrame of word pairs needs two columns"
    with pytest.raises(TypeError) as raised:
        td.score_pairs([("car", "bus")], sample_kb)
    assert str(raised.value) == "pairs must be a Dask DataFrame or a Dask bag of word pairs"
    # Named columns need not be the first two.
    frame = dd.from_pandas(pd.DataFrame({"id": [1], "x": ["car"], "y": ["bus"]}),
                           npartitions=1)
    scored = td.score_pairs(frame, sample_kb, first="x", second="y")
    assert list(scored.columns) == ["id", "x", "y", "score"]
    # A column not named is the frame's first or second.
    words = dd.from_pandas(pd.DataFrame({"a": ["car", "dog"], "b": ["bus", "zebra"],
                                         "c": ["dog", "cat"]}), npartitions=1)
    kb = tavrin.KnowledgeBase.load(str(sample_kb))
    sim = tavrin.Scorer(kb).sim
    for named, pairs in [({"first": "c"}, [("dog", "bus"), ("cat", "zebra")]),
                         ({"second": "c"}, [("car", "dog"), ("dog", "cat")]),
                         ({}, [("car", "bus"), ("dog", "zebra")])]:
        got = td.score_pairs(words, sample_kb, **named).compute()["score"].tolist()
        want = [sim(a, b) if "zebra" not in (a, b) else None for a, b in pairs]
        assert [None if g != g else g for g in got] == want, named
    assert isinstance(td.score_pairs(db.from_sequence([("car", "bus")]), sample_kb), db.Bag)


@pytest.mark.parametrize("index, count, name", [
    (0, 1, "part-00000.tsv"),
    (0, 0, "part-00000.tsv"),
    (99999, 100000, "part-99999.tsv"),        # five digits hold 100,000 parts
    (0, 100000, "part-00000.tsv"),
    (0, 100001, "part-000000.tsv"),           # one more widens every name
    (100000, 100001, "part-100000.tsv"),
])
def test_part_names_are_wide_enough_to_sort_in_part_order(index, count, name):
    assert part_name(index, count) == name


def test_an_output_in_a_missing_directory_is_refused_before_any_task(client, tmp_path,
                                                                     sample_kb):
    out = tmp_path / "missing" / "table"
    with pytest.raises(FileNotFoundError) as raised:
        td.neighbor_table(sample_kb, 2, queries=range(0, 3), output=out, client=client)
    assert str(raised.value) == (f"cannot create '{out}': directory "
                                 f"'{tmp_path / 'missing'}' does not exist")
    assert os.listdir(tmp_path) == []


SMALL_KB = """\
concept thing
concept vehicle : thing
concept person : thing
entry truck n = vehicle
entry bus n = vehicle
entry driver n = person
"""


def test_no_knowledge_base_named_is_the_one_tavrin_ws_reads(client, tmp_path, monkeypatch):
    small = tmp_path / "small.kb"
    small.write_text(SMALL_KB, encoding="utf-8")
    monkeypatch.setenv("TAVRIN_KB", str(small))
    text, summary = td.neighbor_table_text(None, 2, client=client)
    assert summary["queries"] == 3
    assert text == td.neighbor_table_text(small, 2, client=client)[0]
    assert text.split(b"\n")[0] == b"truck@1\t1.000000\tbus@1\tn\ttruck@1"
    # Without the variable, the bundled sample.
    monkeypatch.delenv("TAVRIN_KB")
    assert td.neighbor_table_text(None, 1, queries=range(0, 2),
                                  client=client)[1]["queries"] == 2
    assert os.path.basename(_jobs.resolve_kb(None).path) == "tavrin-sample.kb"


def test_a_part_of_speech_is_read_as_the_file_spells_it_or_by_its_letter(client, sample_kb):
    def table(pos):
        return td.neighbor_table_text(sample_kb, 2, by="word", queries=range(0, 80),
                                      pos=pos, client=client)[0]
    assert table("A") == table("a") == table("adj") != table("n")
    assert table("N") == table("n")
    for pos in ("x", "adjective", "ADJ"):
        with pytest.raises(ValueError) as raised:
            table(pos)
        assert str(raised.value) == (f"invalid part of speech '{pos}': the knowledge "
                                     "base has adj, n, v")
