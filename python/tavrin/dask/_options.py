"""The scoring options of a job: the five tuning values, the sense rule, the
measure and the engine, with the command-line program's defaults and
checks."""

from __future__ import annotations

import math
import struct
from dataclasses import dataclass

SENSE_RULES = ("weighted", "max", "first", "ranked")
ENGINES = ("precomputed", "library")
MEASURES = ("similarity", "relatedness")

# The defaults of tavrin-ws (host/tuning/tavrin_tuning.h).
DEFAULT_TUNING = {
    "alpha": 1.5,
    "w_class": 0.5,
    "w_frame": 0.125,
    "w_def": 0.25,
    "bonus": 0.125,
}

_FLOAT_MAX = struct.unpack("<f", b"\xff\xff\x7f\x7f")[0]


def _check_tuning(name: str, value) -> float:
    option = "--" + name.replace("_", "-")
    try:
        number = float(value)
    except (TypeError, ValueError):
        number = math.nan
    is_alpha = name == "alpha"
    expected = "a number greater than 0" if is_alpha else "a number of at least 0"
    if not math.isfinite(number) or (number <= 0 if is_alpha else number < 0):
        raise ValueError(f"invalid value '{value}' for {option}: expected {expected}")
    if number > _FLOAT_MAX:
        raise ValueError(f"invalid value '{value}' for {option}: expected a number "
                         "of at most 3.40282e+38 (the largest float)")
    # The library takes the tuning as float; alpha divides the class term.
    if is_alpha and struct.unpack("<f", struct.pack("<f", number))[0] == 0.0:
        raise ValueError(f"invalid value '{value}' for --alpha: too small")
    return number


@dataclass(frozen=True)
class ScoringOptions:
    alpha: float = DEFAULT_TUNING["alpha"]
    w_class: float = DEFAULT_TUNING["w_class"]
    w_frame: float = DEFAULT_TUNING["w_frame"]
    w_def: float = DEFAULT_TUNING["w_def"]
    bonus: float = DEFAULT_TUNING["bonus"]
    senses: str = "weighted"
    # Which engine the workers score sense pairs with: the same numbers
    # either way (tavrin.set_engine).
    engine: str = "precomputed"
    measure: str = "similarity"

    def __post_init__(self):
        for name in DEFAULT_TUNING:
            object.__setattr__(self, name, _check_tuning(name, getattr(self, name)))
        if self.senses not in SENSE_RULES:
            raise ValueError(
                f"invalid value '{self.senses}' for --senses: expected weighted, max, first or ranked")
        if self.engine not in ENGINES:
            raise ValueError(
                f"invalid value '{self.engine}' for --engine: expected precomputed or library")
        if self.measure not in MEASURES:
            raise ValueError(
                f"invalid value '{self.measure}' for --measure: expected "
                "similarity or relatedness")

    def tuning(self) -> dict:
        return {name: getattr(self, name) for name in DEFAULT_TUNING}

    @classmethod
    def make(cls, senses: str, tuning: dict) -> "ScoringOptions":
        """From a function's keywords: the tuning values, ``measure`` and
        ``engine``."""
        tuning = dict(tuning)
        engine = tuning.pop("engine", "precomputed")
        measure = tuning.pop("measure", "similarity")
        unknown = set(tuning) - set(DEFAULT_TUNING)
        if unknown:
            raise TypeError(f"unknown tuning value(s): {', '.join(sorted(unknown))}")
        return cls(senses=senses, engine=engine, measure=measure, **tuning)


@dataclass(frozen=True)
class ListOptions:
    """What a neighbour list holds, as the options of `tavrin-ws neighbors`:
    the top k (None: every one, for use with min_score), the query's own
    senses or not, one part of speech, synonyms of the query's senses or
    not, one line per word, a lowest score, candidates of one language
    ('zh' or 'en')."""
    k: int | None = 10
    with_self: bool = False
    pos: str | None = None
    with_synonyms: bool = True
    per_word: bool = False
    min_score: float | None = None
    lang: str | None = None

    def __post_init__(self):
        if self.k is not None and (isinstance(self.k, bool) or not isinstance(self.k, int)
                                   or self.k < 1):
            raise ValueError(f"invalid value '{self.k}' for k: expected a whole number "
                             "from 1, or None")
        if self.pos is not None and (not isinstance(self.pos, str) or not self.pos):
            raise ValueError(f"invalid value '{self.pos}' for pos: expected a part of speech")
        if self.min_score is not None:
            try:
                value = float(self.min_score)
            except (TypeError, ValueError):
                value = math.nan
            if math.isnan(value):
                raise ValueError(f"invalid value '{self.min_score}' for min_score: "
                                 "expected a number")
            object.__setattr__(self, "min_score", value)
        if self.lang is not None and self.lang not in ("zh", "en"):
            raise ValueError(f"invalid value '{self.lang}' for lang: expected zh or en")
        for name in ("with_self", "with_synonyms", "per_word"):
            object.__setattr__(self, name, bool(getattr(self, name)))
