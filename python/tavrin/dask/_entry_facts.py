"""What a worker needs to know about every entry to name it in the output:
its word, its part of speech and its place among the word's senses; and the
dictionary's distinct words in the order of their first entry (the queries of
a table by word)."""

from __future__ import annotations

from dataclasses import dataclass

from . import _binding


@dataclass
class EntryFacts:
    words: list        # words[e]: the word of entry e
    pos: list          # pos[e]: its part of speech
    sense_no: list     # sense_no[e]: its place among the word's senses, from 1
    word_order: list   # distinct words, by their first entry
    first_entry: list  # first_entry[i]: the first entry of word_order[i]

    @classmethod
    def of(cls, kb) -> "EntryFacts":
        words, pos = _binding.entry_words_and_pos(kb)
        seen = {}
        sense_no = []
        word_order = []
        first_entry = []
        for entry, word in enumerate(words):
            place = seen.get(word, 0) + 1
            seen[word] = place
            sense_no.append(place)
            if place == 1:
                word_order.append(word)
                first_entry.append(entry)
        return cls(words, pos, sense_no, word_order, first_entry)

    @property
    def entry_count(self) -> int:
        return len(self.words)

    def file_pos(self, pos: str) -> str:
        """A part of speech as the file spells it: as given, or n, v, a, r
        (any case) for the file's n, v, adj, adv, as the program reads it."""
        spelled = set(self.pos)
        if pos in spelled:
            return pos
        alias = {"n": "n", "v": "v", "a": "adj", "r": "adv"}.get(pos.lower())
        if alias in spelled:
            return alias
        raise ValueError(f"invalid part of speech '{pos}': the knowledge base has "
                         f"{', '.join(sorted(spelled))}")

    def sense_name(self, entry: int) -> str:
        return f"{self.words[entry]}@{self.sense_no[entry]}"
