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


# Every tie the relatedness measure follows, on senses of two parts of
# speech and a second sense of one word (so that ranks lower the raise).
RELATED_KB = """\
concept thing
concept animal : thing
concept canine : animal
concept act : thing
concept sound : act
concept place : thing
concept music : act
entry dog n = canine
entry domestic_dog n = canine
entry wolf n = canine
entry wolf n = act
entry bark n = sound
entry bark v = sound
entry howl v = sound
entry kennel n = place
entry song n = music
entry sing v = music
entry canine n = canine
entry puppy n = animal
entry sound n = sound
entry music n = music
synonyms dog@1 domestic_dog
sense dog dog.n.01 "a tame canine that barks"
sense wolf@1 wolf.n.01 "a wild canine that howls"
sense bark@1 bark.n.01 "the sound a dog makes"
sense bark@2 bark.v.01 "make the sound of a dog"
sense howl howl.v.01 "make the long cry of a wolf"
sense kennel kennel.n.01 "a shelter for a dog"
sense song song.n.01 "a short piece of music"
sense sing sing.v.01 "produce music with the voice"
sense puppy puppy.n.01 "a young one"
sense wolf@2 wolf.n.02 "one who would sing to women"
glosswords wolf.n.02 sing
sense music music.n.01 "an art of sound in time"
glosswords dog.n.01 canine bark
glosswords wolf.n.01 canine howl
glosswords bark.n.01 sound dog
glosswords bark.v.01 sound dog
glosswords howl.v.01 wolf
glosswords kennel.n.01 dog
link derivation bark.v.01 bark.n.01
link derivation sing.v.01 song.n.01
link topic kennel.n.01 dog.n.01
link topic song.n.01 music.n.01
link topic bark.n.01 dog.n.01
link topic sing.v.01 music.n.01
link hypernym puppy.n.01 dog.n.01
"""

RELATED_PAIRS = [("sing", "wolf"), ("bark", "dog"), ("song", "sing"),
                 ("bark#n", "kennel"), ("wolf", "howl"), ("puppy", "wolf"),
                 ("dog", "wolf"), ("bark#n", "sing"), ("dog", "domestic_dog")]


def relatedness_lines(r):
    """The lines `sim --explain --measure relatedness` prints for `r` after
    the similarity's terms (the last two lines only up to their values)."""
    lines = []
    if r.link > 0:
        lines.append(f"link\t{r.link:.6f}\ta {r.link_kind} link between "
                     "the two senses")
    if r.bridge_sense is not None:
        lines.append(f"bridge\t{r.bridge:.6f}\tthrough {r.bridge_sense}, "
                     "derived from one sense and scored against the other")
    if r.mention > 0:
        lines.append(f"mention\t{r.mention:.6f}\tone gloss names "
                     f"'{r.mentioned_word}'")
    if r.overlap > 0:
        lines.append(f"gloss overlap\t{r.overlap:.6f}\t" + (
            "shared gloss words: " + ", ".join(r.shared_words)
            if r.shared_words
            else "words of one gloss in a hypernym's gloss of the other"))
    if r.topic > 0:
        lines.append(f"topic\t{r.topic:.6f}\tboth in {r.shared_topic}")
    return lines + [f"raised\t{r.raised:.6f}"]


@pytest.mark.parametrize("senses", [None, "ranked", "max"])
def test_explain_names_the_relatedness_terms_as_the_program(tmp_path, senses):
    import os
    import subprocess
    exe = os.environ.get("TAVRIN_WS_EXE")
    if not exe:
        pytest.skip("the program is not built")
    path = tmp_path / "related.kb"
    path.write_text(RELATED_KB, encoding="utf-8")
    kb = tavrin.KnowledgeBase.load(path)
    related = tavrin.Scorer(kb, senses=senses, measure="relatedness")
    assert tavrin.Scorer(kb, senses=senses).explain("sing", "wolf").relatedness is None
    options = ["--senses", senses] if senses else []
    seen = set()
    for first, second in RELATED_PAIRS:
        e = related.explain(first, second)
        r = e.relatedness
        # The score is sim()'s; the similarity's terms make r.similarity.
        assert e.score == related.sim(first, second) == r.score * e.rank_factor
        assert r.score == max(r.similarity, r.raised)
        assert r.similarity == e.undamped * e.damping_factor
        printed = subprocess.run(
            [exe, "sim", "--explain", "--measure", "relatedness", "--kb",
             str(path), first, second, *options],
            check=True, capture_output=True, text=True).stdout.splitlines()
        assert printed[0] == f"{e.score:.6f}\t{e.first_sense}\t{e.second_sense}"
        total = next(i for i, line in enumerate(printed) if line.startswith("total\t"))
        assert printed[total] == f"total\t{r.similarity * e.rank_factor:.6f}"
        *terms, raised, last = printed[total + 1:]
        assert terms + ["\t".join(raised.split("\t")[:2])] == relatedness_lines(r)
        assert last.split("\t")[:2] == ["relatedness", f"{e.score:.6f}"]
        assert ("raised above" in last) == (r.score > r.similarity)
        seen.update(line.split("\t")[0] for line in terms)
    # The fixture reaches every kind of term.
    assert seen == {"link", "bridge", "mention", "gloss overlap", "topic"}
