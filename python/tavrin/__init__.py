"""Word similarity on a Tavrin knowledge base.

    >>> import tavrin
    >>> kb = tavrin.KnowledgeBase.load()          # the bundled sample
    >>> s = tavrin.Scorer(kb)
    >>> s.sim("car", "automobile")
    1.0

KnowledgeBase  a loaded knowledge base (one per process; see its docstring)
Scorer         word and entry scores, bulk pairs, neighbours,
               most_similar, doesnt_match, similarity_matrix, DataFrames
evaluate       Spearman / Pearson against human ratings, and coverage
set_engine     'precomputed' (the default) or 'library': the same scores

The same libraries and word layer as the tavrin-ws program, with the same
defaults and the same numbers. docs/python.md has the whole tour.
"""

try:
    import numpy as _numpy  # noqa: F401  (bulk results are numpy arrays)
except ImportError as _missing:
    raise ImportError(
        "tavrin needs numpy, which this Python (" + __import__("sys").executable
        + ") cannot import: on Debian install python3-numpy and use "
        "/usr/bin/python3, or a venv made with --system-site-packages "
        "(docs/python.md, \"Installing\")") from _missing

from ._version import __version__
from ._tavrin import (
    DatasetError,
    Evaluation,
    Explanation,
    KnowledgeBase,
    KnowledgeBaseError,
    Neighbor,
    Relatedness,
    Scorer,
    Sense,
    SensePair,
    UnknownWordError,
    engine,
    evaluate,
    set_engine,
)

__all__ = [
    "DatasetError",
    "Evaluation",
    "Explanation",
    "KnowledgeBase",
    "KnowledgeBaseError",
    "Neighbor",
    "Relatedness",
    "Scorer",
    "Sense",
    "SensePair",
    "UnknownWordError",
    "engine",
    "evaluate",
    "set_engine",
]

# Methods written in Python, added to the classes above.
from . import _frames, _pickling, _word_queries  # noqa: E402,F401

# Shown as tavrin.X rather than tavrin._tavrin.X.
for _name in __all__:
    try:
        globals()[_name].__module__ = __name__
    except (AttributeError, TypeError):
        pass
del _name
