"""Pickled KnowledgeBase and Scorer objects: by path and checksum."""

import pickle
import shutil
import subprocess
import sys

import pytest

import tavrin


def test_in_one_process_the_loaded_knowledge_base_comes_back(kb, scorer):
    assert pickle.loads(pickle.dumps(kb)) is kb
    copy = pickle.loads(pickle.dumps(tavrin.Scorer(kb, alpha=2.25, senses="first")))
    assert copy.kb is kb and kb.valid
    assert (copy.alpha, copy.senses) == (2.25, "first")
    assert copy.sim("doctor", "nurse") == tavrin.Scorer(
        kb, alpha=2.25, senses="first").sim("doctor", "nurse")


def test_another_process_loads_the_file_and_scores_the_same(sample_copy, tmp_path):
    kb = tavrin.KnowledgeBase.load(sample_copy)
    scorer = tavrin.Scorer(kb, w_def=0.5)
    blob = tmp_path / "scorer.pickle"
    blob.write_bytes(pickle.dumps(scorer))
    code = ("import pickle, sys, tavrin\n"
            "s = pickle.loads(open(sys.argv[1], 'rb').read())\n"
            "print(s.kb.path, s.w_def, repr(s.sim('doctor', 'nurse')))\n")
    done = subprocess.run([sys.executable, "-c", code, str(blob)],
                          capture_output=True, text=True, check=True)
    assert done.stdout == (f"{kb.path} 0.5 "
                           f"{scorer.sim('doctor', 'nurse')!r}\n")


def test_a_changed_or_missing_file_is_refused(sample_copy, tmp_path):
    kb = tavrin.KnowledgeBase.load(sample_copy)
    blob = pickle.dumps(kb)
    with open(sample_copy, "a", encoding="utf-8") as file:
        file.write("\n")
    with pytest.raises(tavrin.KnowledgeBaseError,
                       match=r"sample\.kb: the file changed since"):
        pickle.loads(blob)
    sample_copy.unlink()
    with pytest.raises(tavrin.KnowledgeBaseError, match=r"sample\.kb: cannot read"):
        pickle.loads(blob)


def test_a_replaced_knowledge_base_does_not_pickle(sample_copy, kb):
    other = sample_copy.parent / "other.kb"
    shutil.copyfile(sample_copy, other)
    old = tavrin.KnowledgeBase.load(other)
    tavrin.KnowledgeBase.load(sample_copy)
    with pytest.raises(tavrin.KnowledgeBaseError, match="replaced"):
        pickle.dumps(old)
