"""Shared fixtures of the Python package's tests.

The build runs them with PYTHONPATH at the built package and, when the
program is built, TAVRIN_WS_EXE naming it, so that results can be held
against the program's on the same input.
"""

import os
import pathlib
import shutil
import subprocess

import pytest

import tavrin

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
SAMPLE_KB = SOURCE_DIR / "data" / "tavrin-sample.kb"


@pytest.fixture(autouse=True)
def _no_kb_variable(monkeypatch):
    # A TAVRIN_KB of the caller's would change which file load() reads.
    monkeypatch.delenv("TAVRIN_KB", raising=False)


@pytest.fixture
def kb():
    """The bundled sample, loaded (again, when a test replaced it)."""
    return tavrin.KnowledgeBase.load(SAMPLE_KB)


@pytest.fixture
def scorer(kb):
    return tavrin.Scorer(kb)


@pytest.fixture
def sample_copy(tmp_path):
    """A copy of the sample in a scratch directory (for a synset index)."""
    path = tmp_path / "sample.kb"
    shutil.copyfile(SAMPLE_KB, path)
    return path


class Program:
    """tavrin-ws, run on a named knowledge base."""

    def __init__(self, exe):
        self.exe = exe

    def run(self, *args, kb=SAMPLE_KB, stdin=None, check=True):
        done = subprocess.run(
            [self.exe, *args, "--kb", str(kb)],
            input=stdin,
            capture_output=True,
            text=True,
            env={k: v for k, v in os.environ.items() if k != "TAVRIN_KB"},
        )
        if check and done.returncode != 0:
            raise AssertionError(f"tavrin-ws {args} failed: {done.stderr}")
        return done


@pytest.fixture
def cli():
    exe = os.environ.get("TAVRIN_WS_EXE")
    if not exe:
        pytest.skip("TAVRIN_WS_EXE is not set (the program is not built)")
    return Program(exe)


def words_of(kb):
    """Every word of a knowledge base, in file order, each once."""
    return list(dict.fromkeys(kb.word(e) for e in range(len(kb))))
