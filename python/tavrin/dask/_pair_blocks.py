"""A pair file split into blocks of whole lines on the client, each named by
its offset, length, first line number and SHA-256. A worker reads its block
from its own copy of the file and checks those bytes (_input_checks), so a
different copy on one host is refused instead of mixing two files' lines;
the client reads the file once, at disk speed, to make the blocks."""

from __future__ import annotations

import hashlib
import os
from dataclasses import dataclass

MIN_BLOCK = 256 << 10
MAX_BLOCK = 16 << 20
# Blocks per worker thread: enough that a slow or lost worker costs little
# and the last tasks end together.
BLOCKS_PER_THREAD = 4


@dataclass(frozen=True)
class PairBlock:
    path: str         # absolute
    source: str       # the file as the user named it, for messages
    file_size: int
    offset: int
    length: int
    first_line: int   # from 1
    sha256: str


def block_size_for(file_size: int, threads: int) -> int:
    """About BLOCKS_PER_THREAD blocks per worker thread, within bounds."""
    wanted = file_size // max(1, threads * BLOCKS_PER_THREAD)
    return max(MIN_BLOCK, min(MAX_BLOCK, wanted))


def split_pair_file(source: str, blocksize: int):
    """(digest of the whole file, [PairBlock]): blocks of about `blocksize`
    bytes, each ending after a line end (the last at the end of the file)."""
    path = os.path.abspath(source)
    blocks = []
    whole = hashlib.sha256()
    with open(path, "rb") as f:
        size = os.fstat(f.fileno()).st_size
        offset, line = 0, 1
        while True:
            data = f.read(blocksize)
            if not data:
                break
            if not data.endswith(b"\n"):
                data += f.readline()
            whole.update(data)
            blocks.append(PairBlock(path, source, size, offset, len(data), line,
                                    hashlib.sha256(data).hexdigest()))
            offset += len(data)
            line += data.count(b"\n")
    if offset != size:
        raise OSError(f"'{source}' changed while it was read ({size} bytes, "
                      f"then {offset})")
    return whole.hexdigest(), blocks
