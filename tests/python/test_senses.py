"""Senses a person can read: synset names, glosses, synonyms, hypernyms and
a word's senses, on a small knowledge base with sense lines."""

import pytest

import tavrin

SENSES_KB = """\
concept thing
concept animal : thing
concept canine : animal
concept money
entry dog n = canine
entry domestic_dog n = canine
entry dog v = thing
entry wolf n = canine
entry bank n = thing
entry bank n = money
synonyms dog@1 domestic_dog
sense dog@1 dog.n.01 "a tame canine" "the dog barked"
sense wolf wolf.n.01 "a wild canine"
sense bank@2 depository.n.01 "a place for money"
link hypernym dog.n.01 wolf.n.01
glosswords depository.n.01 wolf
"""


@pytest.fixture
def senses_kb(tmp_path):
    path = tmp_path / "senses.kb"
    path.write_text(SENSES_KB, encoding="utf-8")
    return tavrin.KnowledgeBase.load(path)


def test_entry_calls(senses_kb):
    kb = senses_kb
    dog, domestic, dog_v, wolf = (kb.entries(w)[0] for w in
                                  ("dog#n", "domestic_dog", "dog#v", "wolf"))
    assert kb.synset_name(domestic) == "dog.n.01"
    assert kb.gloss(dog) == "a tame canine"
    assert kb.synonyms(dog) == [domestic]
    assert kb.hypernyms(domestic) == [wolf]
    assert kb.hypernyms(wolf) == []
    # No sense line: no name, no gloss.
    assert kb.synset_name(dog_v) is None
    assert kb.gloss(dog_v) == ""
    # A name is a word wherever one is taken.
    assert kb.entries("dog.n.01") == [dog]
    assert tavrin.Scorer(kb).sim("dog.n.01", "domestic_dog") == 1.0
    with pytest.raises(IndexError):
        kb.gloss(len(kb))


def test_senses_of_a_word(senses_kb):
    bank = senses_kb.senses("bank")
    assert [s.sense for s in bank] == ["bank@1", "bank@2"]
    assert bank[0].synset is None and bank[0].gloss == "thing"
    assert bank[1] == tavrin.Sense(
        senses_kb.entries("bank")[1], "bank@2", "depository.n.01", "n",
        "a place for money", [], [], [], [])
    dog = senses_kb.senses("dog", pos="n")[0]
    assert dog.examples == ["the dog barked"]
    assert dog.synonyms == ["domestic_dog@1"]
    assert dog.hypernyms == ["wolf.n.01"]
    with pytest.raises(tavrin.UnknownWordError):
        senses_kb.senses("cat")


def test_senses_match_the_program(senses_kb, tmp_path):
    import os
    import subprocess
    exe = os.environ.get("TAVRIN_WS_EXE")
    if not exe:
        pytest.skip("the program is not built")
    out = subprocess.run([exe, "senses", "--kb", senses_kb.path, "dog"],
                         check=True, capture_output=True, text=True).stdout
    heads = [line.split("\t") for line in out.splitlines()
             if not line.startswith("\t")]
    assert [(h[0], h[1], h[3]) for h in heads] == [
        (s.sense, s.synset or "-", s.gloss) for s in senses_kb.senses("dog")]


def test_relatedness_measure(senses_kb):
    import pickle
    similar = tavrin.Scorer(senses_kb)
    related = tavrin.Scorer(senses_kb, measure="relatedness")
    assert similar.measure == "similarity" and related.measure == "relatedness"
    assert "measure='relatedness'" in repr(related)
    assert pickle.loads(pickle.dumps(related)).measure == "relatedness"
    # bank@2's gloss words name wolf: raised; dog and bank@2 share nothing.
    assert related.sim("wolf", "bank@2") > similar.sim("wolf", "bank@2")
    assert related.sim("dog#n", "bank@2") == similar.sim("dog#n", "bank@2")
    entries = [senses_kb.entries(w)[0] for w in ("dog", "wolf")]
    assert related.score(*entries) == related.sim("dog#n@1", "wolf")
    assert [p.score for p in related.sense_scores("dog", "wolf")] == [
        related.score(e, entries[1]) for e in senses_kb.entries("dog")]
    with pytest.raises(ValueError, match="measure"):
        tavrin.Scorer(senses_kb, measure="closeness")
