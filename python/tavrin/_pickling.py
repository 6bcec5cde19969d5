"""Pickling of KnowledgeBase and Scorer.

A KnowledgeBase pickles as its path and the SHA-256 of the file; unpickled,
it is the knowledge base loaded in this process when that is the same
unchanged file, else a load of it (which, as any load, replaces the one
loaded before). A file that changed since the pickle was made raises
KnowledgeBaseError instead of scoring other data under the same name. A
Scorer pickles as its KnowledgeBase, its tuning and its sense rule."""

import hashlib
import os
import threading
import weakref

from ._tavrin import KnowledgeBase, KnowledgeBaseError, Scorer

_lock = threading.Lock()
# path -> the KnowledgeBase of that path seen last (pickled or unpickled).
_known = weakref.WeakValueDictionary()
# (path, size, mtime_ns) -> SHA-256, so that pickling many Scorers of one
# file reads it once.
_digests = {}


def file_checksum(path):
    try:
        stat = os.stat(path)
    except OSError as e:
        raise KnowledgeBaseError(f"{path}: cannot read: {e.strerror}") from None
    key = (path, stat.st_size, stat.st_mtime_ns)
    with _lock:
        known = _digests.get(key)
    if known is not None:
        return known
    digest = hashlib.sha256()
    try:
        with open(path, "rb") as file:
            for block in iter(lambda: file.read(1 << 20), b""):
                digest.update(block)
    except OSError as e:
        raise KnowledgeBaseError(f"{path}: cannot read: {e.strerror}") from None
    with _lock:
        _digests[key] = digest.hexdigest()
    return digest.hexdigest()


def restore_knowledge_base(path, checksum):
    now = file_checksum(path)
    if now != checksum:
        raise KnowledgeBaseError(
            f"{path}: the file changed since the KnowledgeBase was pickled "
            f"(SHA-256 {checksum[:16]}..., now {now[:16]}...)")
    with _lock:
        loaded = _known.get(path)
    if loaded is not None and loaded.valid:
        return loaded
    kb = KnowledgeBase.load(path)
    with _lock:
        _known[path] = kb
    return kb


def _reduce_knowledge_base(kb):
    if not kb.valid:
        raise KnowledgeBaseError(
            f"{kb.path}: this KnowledgeBase was replaced by a later load and "
            "cannot be pickled")
    checksum = file_checksum(kb.path)
    with _lock:
        _known[kb.path] = kb
    return restore_knowledge_base, (kb.path, checksum)


def restore_scorer(kb, alpha, w_class, w_frame, w_def, bonus, senses,
                   measure="similarity"):
    return Scorer(kb, alpha=alpha, w_class=w_class, w_frame=w_frame,
                  w_def=w_def, bonus=bonus, senses=senses, measure=measure)


def _reduce_scorer(scorer):
    return restore_scorer, (scorer.kb, scorer.alpha, scorer.w_class,
                            scorer.w_frame, scorer.w_def, scorer.bonus,
                            scorer.senses, scorer.measure)


KnowledgeBase.__reduce__ = _reduce_knowledge_base
Scorer.__reduce__ = _reduce_scorer
