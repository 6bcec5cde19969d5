"""Word-pair lines as `tavrin-ws pairs` reads and writes them.

A block is a run of whole lines of the input file (the reader splits the
file after a line end). Each line loses its line end ("\\n", or "\\r\\n");
a line of only blanks and tabs is echoed and carries no pair; the file's
first line may be a header (echoed with a tab and "score"); any other line
needs two non-empty tab-separated fields (spaces around a field are not
part of the word). The output line is the input line, a tab, and the score
with six decimals, or nothing after the tab when a word is unknown.
"""

from __future__ import annotations

import math
import re
from dataclasses import dataclass

_NUMBER = re.compile(rb"-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?")


class PairLineError(ValueError):
    """A malformed line: `line` counts from 1 within its block."""

    def __init__(self, line: int, column: int | None, message: str):
        super().__init__(message)
        self.line = line
        self.column = column
        self.message = message

    def where(self, source: str, first_line: int) -> str:
        place = f"{source}:{first_line + self.line - 1}"
        if self.column is not None:
            place += f":{self.column}"
        return f"{place}: {self.message}"


@dataclass
class PairBlock:
    texts: list          # each line as bytes, without its line end
    pairs: list          # (index into texts, word1, word2): lines with a pair
    undecodable: set     # indices of pairs whose words are not UTF-8
    header: bool = False  # texts[0] is the file's header line

    @property
    def line_count(self) -> int:
        return len(self.texts)


def _fields(line: bytes):
    fields = []
    start = 0
    while True:
        tab = line.find(b"\t", start)
        end = len(line) if tab < 0 else tab
        text = line[start:end].strip(b" ")
        fields.append((text, start + 1))
        if tab < 0:
            return fields
        start = tab + 1


def split_lines(block: bytes) -> list:
    lines = block.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line[:-1] if line.endswith(b"\r") else line for line in lines]


def is_finite_number(text: bytes) -> bool:
    """A number as the program reads one: decimal, an optional sign (a
    leading '+' too), an optional exponent, finite."""
    if text.startswith(b"+"):
        text = text[1:]
        if text.startswith(b"-"):
            return False
    if not _NUMBER.fullmatch(text):
        return False
    return math.isfinite(float(text))


def _is_header_name(field: bytes, digit: bytes) -> bool:
    name = field.lower()  # ASCII letters only, as in the C locale
    return any(name == stem + joint + digit
               for stem in (b"word", b"w", b"term")
               for joint in (b"", b" ", b"_", b"-"))


def is_header(fields, is_word) -> bool:
    """The rule of `tavrin-ws pairs` for the file's first line: it names the
    columns, or its third field is not a number and neither of its first two
    fields is a word of the knowledge base."""
    if len(fields) < 2:
        return False
    if _is_header_name(fields[0][0], b"1") and _is_header_name(fields[1][0], b"2"):
        return True
    if len(fields) < 3 or is_finite_number(fields[2][0]):
        return False
    return not is_word(fields[0][0]) and not is_word(fields[1][0])


def parse_block(block: bytes, is_word=None) -> PairBlock:
    """The lines of a block; `is_word` (a test of a field as bytes) is given
    for the file's first block only, whose first line may be a header."""
    texts = split_lines(block)
    pairs = []
    undecodable = set()
    header = False
    for number, line in enumerate(texts, start=1):
        if not line.strip(b" \t"):
            continue
        fields = _fields(line)
        if number == 1 and is_word is not None and is_header(fields, is_word):
            header = True
            continue
        if len(fields) < 2:
            message = "expected two tab-separated words, found one field"
            if b" " in fields[0][0]:
                message += " (words separated by a space instead of a tab?)"
            raise PairLineError(number, None, message)
        for i in range(2):
            if not fields[i][0]:
                raise PairLineError(
                    number, fields[i][1],
                    f"expected a word in column {i + 1}, found an empty field")
        try:
            words = (fields[0][0].decode("utf-8"), fields[1][0].decode("utf-8"))
        except UnicodeDecodeError:
            # Knowledge-base words are UTF-8, so such a word is unknown.
            undecodable.add(len(pairs))
            words = ("", "")
        pairs.append((number - 1, words[0], words[1]))
    return PairBlock(texts, pairs, undecodable, header)


def format_score(score) -> bytes:
    return b"" if score is None else b"%.6f" % score


def format_block(block: PairBlock, scores) -> bytes:
    """The output lines of a block; scores[i] for block.pairs[i], None when
    a word is unknown."""
    suffix = {0: b"\tscore"} if block.header else {}
    for (index, _, _), score in zip(block.pairs, scores):
        suffix[index] = b"\t" + format_score(score)
    out = []
    for index, text in enumerate(block.texts):
        out.append(text + suffix.get(index, b"") + b"\n")
    return b"".join(out)
