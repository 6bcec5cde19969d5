"""Output directories of part files, written so that a reader never sees a
half-written part or a half-finished directory, and so that an interrupted
job can be taken up again.

The client creates OUT.partial-TOKEN beside OUT, with the job's manifest
(its inputs and options) in `.job`, which it holds locked while it runs.
Every task writes its part under a temporary name and renames it into place,
so a part is whole or absent, and a task run again writes the same bytes.
As each part's result reaches the client it is recorded in `.done` (name,
size, counts). When every part is there the client removes its own files
and what killed tasks left behind (temporary files) and renames the
directory to OUT, never over anything that appeared at OUT meanwhile.

A failed job removes its partial directory. An interrupted one (a signal, a
lost scheduler, no workers) keeps it: a later job with the same manifest and
resume=True keeps the parts recorded there and computes only the others.
"""

from __future__ import annotations

import ctypes
import errno
import fcntl
import glob
import json
import os
import shutil
import uuid

PART_PREFIX = "part-"
PART_SUFFIX = ".tsv"
_TMP_MARK = ".tmp-"
_MANIFEST = ".job"
_JOURNAL = ".done"
_PARTIAL = ".partial-"
_REMOVING = ".removing"


class OutputInUse(FileExistsError):
    """Another job writes the same output, or left parts there."""


def part_name(index: int, count: int) -> str:
    # Wide enough that the names sort in part order.
    width = max(5, len(str(max(count - 1, 0))))
    return f"{PART_PREFIX}{index:0{width}d}{PART_SUFFIX}"


def write_part(directory: str, name: str, data: bytes) -> str:
    final = os.path.join(directory, name)
    temporary = os.path.join(
        directory, f".{name}{_TMP_MARK}{os.getpid()}-{uuid.uuid4().hex}")
    try:
        with open(temporary, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, final)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise
    return final


def _rename_no_replace(source: str, target: str) -> None:
    """rename(2) that fails when `target` exists, even as an empty directory
    (which a plain rename would silently replace)."""
    libc = ctypes.CDLL(None, use_errno=True)
    renameat2 = getattr(libc, "renameat2", None)
    if renameat2 is not None:
        at_fdcwd, rename_noreplace = -100, 1
        if renameat2(at_fdcwd, os.fsencode(source), at_fdcwd,
                     os.fsencode(target), rename_noreplace) == 0:
            return
        code = ctypes.get_errno()
        if code not in (errno.EINVAL, errno.ENOSYS):
            raise OSError(code, os.strerror(code), target)
    # A file system without it: the window between the test and the rename
    # is all that is left unguarded.
    if os.path.lexists(target):
        raise OSError(errno.EEXIST, os.strerror(errno.EEXIST), target)
    os.rename(source, target)


def _partials(final: str):
    return sorted(p for p in glob.glob(glob.escape(final) + _PARTIAL + "*")
                  if not p.endswith(_REMOVING) and os.path.isdir(p))


def _read_manifest(partial: str):
    try:
        with open(os.path.join(partial, _MANIFEST), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def _try_lock(partial: str):
    """The open, locked manifest of `partial`; None when another process
    holds it; False when it has none."""
    try:
        fd = os.open(os.path.join(partial, _MANIFEST), os.O_RDWR)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        os.close(fd)
        return None
    return fd


def leftover_manifest(path: str):
    """The manifest of an interrupted job's partial directory for OUT, if
    there is one (what a resumed job must match)."""
    for partial in _partials(os.path.abspath(path)):
        manifest = _read_manifest(partial)
        if manifest is not None:
            return manifest
    return None


def _normalised(manifest: dict) -> dict:
    return json.loads(json.dumps(manifest, sort_keys=True))


def _difference(kept: dict, wanted: dict) -> str:
    names = sorted(k for k in set(kept) | set(wanted) if kept.get(k) != wanted.get(k))
    return ", ".join(names) or "nothing"


class OutputDirectory:
    """OUT, being written as OUT.partial-TOKEN until commit()."""

    def __init__(self, path: str, manifest: dict | None = None,
                 resume: bool = False):
        self.shown = path
        self.final = os.path.abspath(path)
        self.done = {}  # part name -> its record in the journal
        self._left = False  # the partial directory must stay as it is
        if os.path.lexists(self.final):
            raise FileExistsError(
                f"output directory '{path}' already exists; remove it or name another")
        parent = os.path.dirname(self.final)
        if not os.path.isdir(parent):
            raise FileNotFoundError(
                f"cannot create '{path}': directory '{parent}' does not exist")
        wanted = _normalised(manifest or {})
        self._lock = None
        self.partial = None
        for partial in _partials(self.final):
            fd = _try_lock(partial)
            if fd is None:
                self._release()
                raise OutputInUse(
                    f"another job is writing '{path}' (into '{partial}'); "
                    "wait for it to end or name another output")
            if fd is False:
                continue  # being made or removed, or not one of ours
            kept = _read_manifest(partial)
            if resume and self.partial is None and kept == wanted:
                self.partial, self._lock = partial, fd
                continue
            os.close(fd)
            self._release()
            if resume and kept is not None:
                raise OutputInUse(
                    f"'{partial}' holds parts of another job (its "
                    f"{_difference(kept, wanted)} differ); remove it to start afresh")
            raise OutputInUse(
                f"'{partial}' holds parts of an interrupted job: run again "
                "with --resume to keep them, or remove it")
        if self.partial is None:
            self._create(wanted)
        else:
            self._adopt()
        self._journal = open(os.path.join(self.partial, _JOURNAL), "a",
                             encoding="utf-8")

    def _release(self):
        if self._lock is not None:
            os.close(self._lock)
            self._lock = None

    def _create(self, manifest):
        self.partial = f"{self.final}{_PARTIAL}{uuid.uuid4().hex[:12]}"
        os.mkdir(self.partial)
        path = os.path.join(self.partial, _MANIFEST)
        fd = os.open(path + ".new", os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o644)
        fcntl.flock(fd, fcntl.LOCK_EX)
        os.write(fd, json.dumps(manifest, sort_keys=True).encode("utf-8"))
        os.fsync(fd)
        os.rename(path + ".new", path)
        self._lock = fd

    def _adopt(self):
        """Keeps the parts the journal records whole; the rest go."""
        try:
            with open(os.path.join(self.partial, _JOURNAL), encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError:
            lines = []
        for line in lines:
            try:
                record = json.loads(line)
                name, size = record["name"], record["size"]
            except (ValueError, KeyError, TypeError):
                continue  # the last line of a client killed mid-write
            try:
                if os.path.getsize(os.path.join(self.partial, name)) == size:
                    self.done[name] = record
            except OSError:
                pass
        for name in os.listdir(self.partial):
            if _TMP_MARK in name:
                _unlink(os.path.join(self.partial, name))

    def record(self, name: str, stats: dict) -> None:
        """Notes a part whose result has reached the client."""
        size = os.path.getsize(os.path.join(self.partial, name))
        record = {"name": name, "size": size, "stats": stats}
        self.done[name] = record
        self._journal.write(json.dumps(record, sort_keys=True) + "\n")
        self._journal.flush()

    def commit(self, expected_names) -> None:
        present = set(os.listdir(self.partial))
        missing = [n for n in expected_names if n not in present]
        if missing:
            raise RuntimeError(
                f"{len(missing)} part(s) missing in '{self.partial}', first {missing[0]}")
        self._journal.close()
        for name in present - set(expected_names):
            if _TMP_MARK in name or name in (_JOURNAL, _MANIFEST):
                _unlink(os.path.join(self.partial, name))
        try:
            _rename_no_replace(self.partial, self.final)
        except OSError as error:
            if error.errno in (errno.EEXIST, errno.ENOTEMPTY):
                self._left = True
                raise OutputInUse(
                    f"'{self.shown}' was created by something else while this job "
                    f"ran; the finished output is left in '{self.partial}'") from None
            raise
        finally:
            self._release()

    def keep(self) -> str:
        """Leaves the partial directory for a resumed job; returns its path."""
        self._journal.close()
        self._release()
        return self.partial

    def abandon(self) -> None:
        self._journal.close()
        self._release()
        if self._left:
            return
        # Renamed first, so that a task still running elsewhere cannot put a
        # file into it (its paths name the old directory) while it goes.
        doomed = self.partial + _REMOVING
        try:
            os.rename(self.partial, doomed)
        except OSError:
            doomed = self.partial
        shutil.rmtree(doomed, ignore_errors=True)


def _unlink(path: str) -> None:
    try:
        os.unlink(path)
    except OSError:
        pass
