"""Word similarity on a Tavrin knowledge base.

    >>> import tavrin
    >>> kb = tavrin.KnowledgeBase.load()          # the bundled sample
    >>> s = tavrin.Scorer(kb)
    >>> s.sim("car", "automobile")
    1.0

KnowledgeBase  a loaded knowledge base (one per process; see its docstring)
Scorer         word and entry scores, bulk pairs, neighbours
evaluate       Spearman / Pearson against human ratings, and coverage

The same libraries and word layer as the tavrin-ws program, with the same
defaults and the same numbers. docs/python.md has the whole tour.
"""

from ._tavrin import (
    DatasetError,
    Evaluation,
    Explanation,
    KnowledgeBase,
    KnowledgeBaseError,
    Neighbor,
    Scorer,
    SensePair,
    UnknownWordError,
    evaluate,
)

__all__ = [
    "DatasetError",
    "Evaluation",
    "Explanation",
    "KnowledgeBase",
    "KnowledgeBaseError",
    "Neighbor",
    "Scorer",
    "SensePair",
    "UnknownWordError",
    "evaluate",
]

# Shown as tavrin.X rather than tavrin._tavrin.X.
for _name in __all__:
    try:
        globals()[_name].__module__ = __name__
    except (AttributeError, TypeError):
        pass
del _name
