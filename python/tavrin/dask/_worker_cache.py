"""The knowledge base of a worker process, loaded once and reused by every
task that names the same file.

The knowledge-base library holds one knowledge base per process, so this
module keeps one slot: tasks on the same file share it (any number of task
threads at once), and a task on another file waits until the current one is
no longer in use before it replaces it. Before the first load of a file the
worker checks its size and SHA-256 against what the client computed.
"""

from __future__ import annotations

import contextlib
import os
import threading

from ._input_checks import KnowledgeBaseMismatch, here
from ._kb_ref import KnowledgeBaseRef, file_sha256


_slot = threading.Condition()
_loaded_ref: KnowledgeBaseRef | None = None
_loaded = None  # (tavrin.KnowledgeBase, EntryFacts)
_users = 0
_load_count = 0


def load_count() -> int:
    """How many times this process has loaded a knowledge base."""
    return _load_count


def loaded_ref() -> KnowledgeBaseRef | None:
    return _loaded_ref


def _verify(ref: KnowledgeBaseRef) -> None:
    where = here()
    try:
        size = os.path.getsize(ref.path)
    except OSError as error:
        raise KnowledgeBaseMismatch(
            f"cannot open '{ref.path}' {where}: {error.strerror or error}; "
            "the knowledge base must be on shared storage or copied to "
            "every worker at the same path") from None
    if size != ref.size:
        raise KnowledgeBaseMismatch(
            f"'{ref.path}' {where} is not the client's file "
            f"({size} bytes, expected {ref.size} bytes with SHA-256 "
            f"{ref.sha256}); copy the same file to every worker")
    digest = file_sha256(ref.path)
    if digest != ref.sha256:
        raise KnowledgeBaseMismatch(
            f"'{ref.path}' {where} is not the client's file (same size, "
            f"SHA-256 {digest} there, {ref.sha256} on the client); copy the "
            "same file to every worker")


def _load(ref: KnowledgeBaseRef):
    import tavrin

    from ._entry_facts import EntryFacts

    _verify(ref)
    kb = tavrin.KnowledgeBase.load(ref.path)
    return kb, EntryFacts.of(kb)


@contextlib.contextmanager
def knowledge_base(ref: KnowledgeBaseRef):
    """Yields (kb, facts) for `ref`, loading it when this process has not."""
    global _loaded_ref, _loaded, _users, _load_count
    with _slot:
        while _loaded_ref != ref and _users > 0:
            _slot.wait()
        if _loaded_ref != ref:
            _loaded_ref, _loaded = None, None
            _loaded = _load(ref)
            _loaded_ref = ref
            _load_count += 1
        _users += 1
        loaded = _loaded
    try:
        yield loaded
    finally:
        with _slot:
            _users -= 1
            _slot.notify_all()
