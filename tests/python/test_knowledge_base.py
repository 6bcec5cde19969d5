"""KnowledgeBase: loading, look-ups, errors, and what a second load does."""

import os
import pathlib
import re
import sys

import pytest

import tavrin
from conftest import SAMPLE_KB


def test_default_is_the_bundled_sample(kb):
    default = tavrin.KnowledgeBase.load()
    assert default.path == str(SAMPLE_KB)
    info = default.info()
    assert info["entries"] == len(default) == 669
    assert info["words"] == 648
    # Beside the file, or in the user's cache when only that one exists.
    assert (info["synset_index"] == str(SAMPLE_KB) + ".synset.idx" or
            info["synset_index"].endswith("-tavrin-sample.kb.synset.idx"))


def test_tavrin_kb_variable_names_the_default(monkeypatch, sample_copy):
    monkeypatch.setenv("TAVRIN_KB", str(sample_copy))
    assert tavrin.KnowledgeBase.load().path == str(sample_copy)
    # Named and missing: an error, not the bundled file instead.
    monkeypatch.setenv("TAVRIN_KB", str(sample_copy.parent / "absent.kb"))
    with pytest.raises(tavrin.KnowledgeBaseError, match="cannot open .*absent.kb"):
        tavrin.KnowledgeBase.load()


@pytest.mark.parametrize("with_senses", [False, True])
def test_info_matches_the_program(cli, tmp_path, with_senses):
    from test_senses import SENSES_KB
    path = SAMPLE_KB
    if with_senses:
        path = tmp_path / "senses.kb"
        path.write_text(SENSES_KB, encoding="utf-8")
    kb = tavrin.KnowledgeBase.load(path)
    printed = dict(
        line.split("\t", 1) for line in cli.run("info", kb=path).stdout.splitlines()
    )
    info = kb.info()
    assert printed.pop("knowledge base") == info["path"]
    assert printed.pop("word separator") == f'"{info["word_separator"]}"'
    assert printed.pop("synset index") == (
        f"{info['synset_index']} ({info['synset_index_state']})")
    # Every count the program prints, under the same name.
    assert {label: str(info[label.replace(" ", "_")]) for label in printed} \
        == printed
    # The program leaves the sense lines out where there are none.
    assert ("senses" in printed) == with_senses
    assert (info["senses"], info["sense_links"]) == ((3, 1) if with_senses
                                                     else (0, 0))


def test_entries_and_their_fields(kb):
    bank = kb.entries("bank")
    assert len(bank) == 2 and bank == sorted(bank)
    assert [kb.sense_name(e) for e in bank] == ["bank@1", "bank@2"]
    assert {kb.word(e) for e in bank} == {"bank"}
    assert kb.pos(bank[0]) == "n"
    assert kb.definition(kb.entries("animal")[0]) == "animal"
    assert kb.entries("no-such-word") == []
    # Words are taken exactly as written.
    # Words as people type them: case folded, surrounding blanks dropped.
    assert kb.entries("Bank") == bank and kb.entries("bank ") == bank
    assert kb.entries("狗") != []


@pytest.mark.parametrize("entry", [-1, 669, 2**40])
@pytest.mark.parametrize("method", ["word", "pos", "sense_name", "definition"])
def test_entry_numbers_out_of_range_are_errors(kb, method, entry):
    with pytest.raises(IndexError, match="expected an entry number from 0 to 668"):
        getattr(kb, method)(entry)


@pytest.mark.parametrize(
    "text, message",
    [
        ("role agent\nconcept thing\nentry x n = thing (agent cure)\n",
         r"bad\.kb:3:\d+: "),
        ("concept a : b\nconcept b : a\n", r"bad\.kb:\d+:\d+: .*cycle"),
        # Files of no entries would load as a knowledge base where every word
        # is unknown.
        ("", r"bad\.kb: no entries"),
        ("# only a comment\nconcept a\n", r"bad\.kb: no entries"),
        ("counts entries 1\nconcept a\nentry w n = a\n",
         r"bad\.kb:4:1: .*probably cut short"),
    ],
)
def test_malformed_file_raises_with_file_line_column(kb, tmp_path, text, message):
    bad = tmp_path / "bad.kb"
    bad.write_text(text, encoding="utf-8")
    with pytest.raises(tavrin.KnowledgeBaseError, match=message):
        tavrin.KnowledgeBase.load(bad)
    # Nothing of it was installed: the sample is still loaded and usable.
    assert kb.valid
    assert tavrin.Scorer(kb).sim("car", "automobile") == 1.0


def test_unreadable_paths(kb, tmp_path):
    with pytest.raises(tavrin.KnowledgeBaseError, match="No such file"):
        tavrin.KnowledgeBase.load(tmp_path / "absent.kb")
    with pytest.raises(tavrin.KnowledgeBaseError, match="a directory, expected a regular file"):
        tavrin.KnowledgeBase.load(tmp_path)
    with pytest.raises(TypeError):
        tavrin.KnowledgeBase.load(42)
    # The constructor loads nothing, and names the call that does.
    with pytest.raises(TypeError, match=r"made by KnowledgeBase\.load\(path\)"):
        tavrin.KnowledgeBase(str(SAMPLE_KB))
    assert kb.valid


def test_a_second_load_replaces_the_first(kb, sample_copy):
    s = tavrin.Scorer(kb)
    other = tavrin.KnowledgeBase.load(sample_copy)
    assert other.valid and not kb.valid
    assert "replaced" in repr(kb)
    # Every use of the replaced one fails, whatever it is.
    for use in [lambda: kb.entries("car"), lambda: len(kb), kb.info,
                lambda: kb.definition(0), lambda: s.sim("car", "bus"),
                lambda: s.score(0, 1), lambda: s.pairs([("car", "bus")]),
                lambda: s.pairs_array([0], [1]), lambda: s.neighbors("dog"),
                lambda: tavrin.Scorer(kb), lambda: tavrin.evaluate(s, [])]:
        with pytest.raises(tavrin.KnowledgeBaseError, match="was replaced"):
            use()
    assert tavrin.Scorer(other).sim("car", "automobile") == 1.0


def test_relation_through_the_index_beside_the_file(sample_copy, cli):
    kb = tavrin.KnowledgeBase.load(sample_copy)
    with pytest.raises(tavrin.KnowledgeBaseError, match="no synset index"):
        kb.relation("hot", "cold")
    path = kb.build_index()
    assert path == str(sample_copy) + ".synset.idx"
    assert kb.info()["synset_index_state"] == "present"
    cwd = os.getcwd()
    for first, second in [("hot", "cold"), ("car", "automobile"),
                          ("buy", "sell"), ("dog", "cat"), ("bank", "river")]:
        found = kb.relation(first, second)
        # The program's answer on the same file and index.
        printed = cli.run("rel", first, second, kb=sample_copy).stdout
        expected = {}
        for line in printed.splitlines():
            name, answer, *senses = line.split("\t")
            expected[name] = tuple(senses) if answer == "yes" else None
        assert {name: pair and tuple(kb.sense_name(e) for e in pair)
                for name, pair in found.items()} == expected
    assert os.getcwd() == cwd
    assert kb.relation("hot", "cold")["antonym"] is not None
    with pytest.raises(tavrin.UnknownWordError, match="zebra"):
        kb.relation("zebra", "cold")


def test_index_warnings_name_the_pair_and_the_line_that_built_the_index(tmp_path):
    path = tmp_path / "pairs.kb"
    path.write_text("role agent\nconcept thing\nconcept warm : thing\n"
                    "concept person : thing\nentry hot adj = warm (agent: person)\n"
                    "entry cold adj = warm\nantonyms hot cold\n", encoding="utf-8")
    kb = tavrin.KnowledgeBase.load(path)
    with pytest.warns(UserWarning) as caught:
        line = sys._getframe().f_lineno + 1
        kb.build_index()
    assert [str(w.message) for w in caught] == [
        f"{path}:7: warning: antonym pair member 'hot' has a definition of 2 "
        "nodes; the relation is answered only for definitions of the root alone"]
    # Shown at the caller's line, as a warning of a Python function is.
    assert (caught[0].filename, caught[0].lineno) == (__file__, line)


def test_a_missing_or_stale_index_is_refused(sample_copy):
    kb = tavrin.KnowledgeBase.load(sample_copy)
    with pytest.raises(tavrin.KnowledgeBaseError,
                       match=re.escape("no synset index at '" + str(sample_copy)
                                       + ".synset.idx'; build it with "
                                       "'tavrin-ws index' or "
                                       "KnowledgeBase.build_index()")):
        kb.relation("hot", "cold")
    index = pathlib.Path(kb.build_index())
    index.write_bytes(index.read_bytes()[:12])
    with pytest.raises(tavrin.KnowledgeBaseError,
                       match=re.escape("is stale: its bytes differ from its "
                                       "record")):
        kb.relation("hot", "cold")
