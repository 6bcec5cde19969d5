"""The knowledge base a job runs on, as the client names it to the workers.

A job carries the file's absolute path, size and SHA-256, never its content:
every worker opens the file itself (shared storage, or a copy at the same
path) and checks that it holds the bytes the client saw, so that a stale
copy on one host cannot silently give other numbers.
"""

from __future__ import annotations

import hashlib
import os
from dataclasses import dataclass

_CHUNK = 1 << 20


def file_sha256(path: str) -> str:
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while True:
            chunk = f.read(_CHUNK)
            if not chunk:
                break
            digest.update(chunk)
    return digest.hexdigest()


@dataclass(frozen=True)
class KnowledgeBaseRef:
    path: str
    size: int
    sha256: str

    @classmethod
    def of(cls, path: str) -> "KnowledgeBaseRef":
        absolute = os.path.abspath(path)
        if os.path.isdir(absolute):
            raise OSError(f"cannot read '{path}': it is a directory")
        try:
            size = os.path.getsize(absolute)
            digest = file_sha256(absolute)
        except OSError as error:
            raise OSError(
                f"cannot open '{path}': {error.strerror or error}") from None
        return cls(absolute, size, digest)
