"""Output directories of part files, written so that a reader never sees a
half-written part or a half-finished directory.

The client creates OUT.partial-TOKEN beside OUT; every task writes its part
under a temporary name in it and renames it into place, so a task that is
run again (its worker died, or the scheduler ran it twice) replaces the part
with the same bytes. When every part is there the client removes what killed
tasks left behind (their temporary files) and renames the directory to OUT.
A failed job removes its partial directory and leaves OUT absent.
"""

from __future__ import annotations

import os
import shutil
import uuid

PART_PREFIX = "part-"
PART_SUFFIX = ".tsv"
_TMP_MARK = ".tmp-"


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


class OutputDirectory:
    """OUT, being written as OUT.partial-TOKEN until commit()."""

    def __init__(self, path: str):
        self.final = os.path.abspath(path)
        if os.path.lexists(self.final):
            raise FileExistsError(
                f"output directory '{path}' already exists; remove it or name another")
        parent = os.path.dirname(self.final)
        if not os.path.isdir(parent):
            raise FileNotFoundError(
                f"cannot create '{path}': directory '{parent}' does not exist")
        self.partial = f"{self.final}.partial-{uuid.uuid4().hex[:12]}"
        os.mkdir(self.partial)

    def commit(self, expected_names) -> None:
        present = set(os.listdir(self.partial))
        missing = [n for n in expected_names if n not in present]
        if missing:
            raise RuntimeError(
                f"{len(missing)} part(s) missing in '{self.partial}', first {missing[0]}")
        for name in present - set(expected_names):
            if _TMP_MARK in name:
                os.unlink(os.path.join(self.partial, name))
        os.rename(self.partial, self.final)

    def abandon(self) -> None:
        # Renamed first, so that a task still running elsewhere cannot put a
        # file into it (its paths name the old directory) while it goes.
        doomed = self.partial + ".removing"
        try:
            os.rename(self.partial, doomed)
        except OSError:
            doomed = self.partial
        shutil.rmtree(doomed, ignore_errors=True)
