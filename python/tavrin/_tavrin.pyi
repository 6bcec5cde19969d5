# Type stubs of the extension module; the docstrings are on the objects.
import os
from typing import Any, Iterable, Iterator, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, "os.PathLike[str]"]

class KnowledgeBaseError(Exception): ...
class UnknownWordError(LookupError): ...
class DatasetError(ValueError): ...

class SensePair(NamedTuple):
    score: float
    first: int
    second: int

class Sense(NamedTuple):
    entry: int
    sense: str
    synset: Optional[str]
    pos: str
    gloss: str
    examples: list[str]
    synonyms: list[str]
    hypernyms: list[str]
    antonyms: list[str]

class Neighbor(NamedTuple):
    score: float
    entry: int
    sense: str
    pos: str
    query_entry: int
    query_sense: str

class Explanation(NamedTuple):
    score: float
    first: int
    second: int
    first_sense: str
    second_sense: str
    ranks: Tuple[int, int]
    rank_factor: float
    main_concepts: Tuple[str, str]
    same_main: bool
    bonus: float
    first_matches_second: bool
    second_matches_first: bool
    class_concepts: Optional[Tuple[str, str]]
    steps: Optional[int]
    common_hypernym: Optional[str]
    class_term: float
    frames: bool
    frame_matches: int
    frame_nodes: int
    frame_term: float
    def_matches: int
    def_nodes: int
    event_subdefinitions: Tuple[bool, bool]
    def_term: float
    damping: str
    damping_factor: float
    undamped: float
    relatedness: Optional[Relatedness]

class Relatedness(NamedTuple):
    link: float
    link_kind: Optional[str]
    bridge: float
    bridge_entry: Optional[int]
    bridge_sense: Optional[str]
    mention: float
    mentioned_word: Optional[str]
    overlap: float
    shared_words: list[str]
    topic: float
    shared_topic: Optional[str]
    raised: float
    similarity: float
    score: float

class Evaluation(NamedTuple):
    pairs: int
    covered: int
    coverage: Optional[float]
    spearman: Optional[float]
    pearson: Optional[float]
    scores: npt.NDArray[np.float64]

class KnowledgeBase:
    @staticmethod
    def load(path: Optional[_Path] = None) -> KnowledgeBase: ...
    @property
    def path(self) -> str: ...
    @property
    def valid(self) -> bool: ...
    @property
    def warnings(self) -> list[str]: ...
    def info(self) -> dict[str, Union[str, int]]: ...
    def __len__(self) -> int: ...
    def entries(self, word: str, pos: Optional[str] = None) -> list[int]: ...
    def word(self, entry: int) -> str: ...
    def pos(self, entry: int) -> str: ...
    def sense_name(self, entry: int) -> str: ...
    def definition(self, entry: int) -> str: ...
    def synset_name(self, entry: int) -> Optional[str]: ...
    def gloss(self, entry: int) -> str: ...
    def synonyms(self, entry: int) -> list[int]: ...
    def hypernyms(self, entry: int) -> list[int]: ...
    def senses(self, word: str, pos: Optional[str] = None) -> list[Sense]: ...
    def relation(
        self, first: str, second: str, pos: Optional[str] = None
    ) -> dict[str, Optional[Tuple[int, int]]]: ...
    def build_index(self) -> str: ...
    def words(self) -> list[str]: ...
    def __iter__(self) -> Iterator[str]: ...
    def __contains__(self, word: object) -> bool: ...

class Scorer:
    def __init__(
        self,
        kb: KnowledgeBase,
        alpha: float = 1.5,
        w_class: float = 0.5,
        w_frame: float = 0.125,
        w_def: float = 0.25,
        bonus: float = 0.125,
        senses: Optional[str] = None,
        measure: str = "similarity",
    ) -> None: ...
    @property
    def kb(self) -> KnowledgeBase: ...
    @property
    def alpha(self) -> float: ...
    @property
    def w_class(self) -> float: ...
    @property
    def w_frame(self) -> float: ...
    @property
    def w_def(self) -> float: ...
    @property
    def bonus(self) -> float: ...
    @property
    def senses(self) -> Optional[str]: ...
    @property
    def measure(self) -> str: ...
    def sim(self, first: str, second: str, pos: Optional[str] = None) -> float: ...
    def best(
        self, first: str, second: str, pos: Optional[str] = None
    ) -> SensePair: ...
    def sense_scores(
        self, first: str, second: str, pos: Optional[str] = None
    ) -> list[SensePair]: ...
    def explain(
        self,
        first: Union[str, int],
        second: Union[str, int],
        pos: Optional[str] = None,
    ) -> Explanation: ...
    def score(self, first: int, second: int) -> float: ...
    def pairs(
        self,
        pairs: Iterable[Sequence[str]],
        threads: int = 0,
        pos: Optional[str] = None,
    ) -> npt.NDArray[np.float64]: ...
    def pairs_array(
        self,
        first: npt.ArrayLike,
        second: npt.ArrayLike,
        threads: int = 0,
    ) -> npt.NDArray[np.float64]: ...
    def neighbors(
        self,
        query: Union[str, int],
        k: Optional[int] = 10,
        pos: Optional[str] = None,
        candidate_pos: Optional[str] = None,
        candidates: Optional[Iterable[Union[str, int]]] = None,
        with_self: bool = False,
        with_synonyms: bool = True,
        per_word: bool = False,
        min_score: Optional[float] = None,
        threads: int = 0,
        lang: Optional[str] = None,
    ) -> list[Neighbor]: ...
    # Written in Python (tavrin/_word_queries.py, tavrin/_frames.py).
    def most_similar(
        self,
        positive: Union[str, Iterable[str], None] = None,
        negative: Union[str, Iterable[str], None] = None,
        topn: Optional[int] = 10,
        pos: Optional[str] = None,
        threads: int = 0,
        lang: Optional[str] = None,
    ) -> list[Tuple[str, float]]: ...
    def similarity_matrix(
        self, words: Iterable[str], pos: Optional[str] = None, threads: int = 0
    ) -> npt.NDArray[np.float64]: ...
    def doesnt_match(
        self, words: Iterable[str], pos: Optional[str] = None, threads: int = 0
    ) -> str: ...
    def pairs_frame(
        self,
        pairs: Iterable[Sequence[str]],
        threads: int = 0,
        pos: Optional[str] = None,
    ) -> Any: ...
    def neighbors_frame(
        self, query: Union[str, int], k: Optional[int] = 10, **options: Any
    ) -> Any: ...

def evaluate(
    scorer: Scorer,
    data: Union[
        _Path,
        Iterable[Union[Tuple[str, str, float], Tuple[str, str, float, str]]],
    ],
    threads: int = 0,
    pos: Optional[str] = None,
) -> Evaluation: ...

def engine() -> str: ...
def set_engine(name: str) -> None: ...
