"""What a worker checks before it uses a file the client named: that the
file is there on this host and holds the bytes the client saw (size and
SHA-256), so that a missing or stale copy on one host is refused with the
host's name instead of silently giving other output; and that an output
directory is there, for the same reason."""

from __future__ import annotations

import hashlib
import os
import socket


class InputMismatch(RuntimeError):
    """A file or directory a job names is missing or different on a worker's
    host."""


class KnowledgeBaseMismatch(InputMismatch):
    """The worker's file at the job's path is not the client's knowledge
    base."""


def here() -> str:
    return f"on {socket.gethostname()} (pid {os.getpid()})"


def sha256_of(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def read_block(block) -> bytes:
    """The bytes of `block` (a PairBlock) from this host's copy of its file,
    checked against the client's."""
    shared = ("the pair file must be on shared storage or copied to every "
              "worker at the same path")
    try:
        with open(block.path, "rb") as f:
            size = os.fstat(f.fileno()).st_size
            f.seek(block.offset)
            data = f.read(block.length)
    except OSError as error:
        raise InputMismatch(
            f"cannot read '{block.path}' {here()}: {error.strerror or error}; "
            f"{shared}") from None
    if size != block.file_size:
        raise InputMismatch(
            f"'{block.path}' {here()} is not the client's file: {size} bytes, "
            f"the client's has {block.file_size}; {shared}")
    digest = sha256_of(data)
    if digest != block.sha256:
        raise InputMismatch(
            f"'{block.path}' {here()} is not the client's file: bytes "
            f"{block.offset} to {block.offset + block.length} have SHA-256 "
            f"{digest} there, {block.sha256} on the client (same size, other "
            f"content); {shared}")
    return data


def check_output_directory(directory: str) -> None:
    if not os.path.isdir(directory):
        raise InputMismatch(
            f"the output directory '{directory}' does not exist {here()}: "
            "-o must name shared storage that the client and every worker "
            "can write")
