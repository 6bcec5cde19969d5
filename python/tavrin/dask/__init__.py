"""Bulk scoring on Dask distributed: word pairs by the million, and
neighbour tables of a whole dictionary.

Every function takes the knowledge base as a file path (None: the one
``tavrin-ws`` would use: ``TAVRIN_KB``, else the bundled sample). The client
computes its size and SHA-256; each worker process opens the file at the
same path (shared storage, or a copy), checks it against them, loads it once
and keeps it for every later task of any job on that file. A pair file is
checked the same way, block by block. Tasks carry only the paths, the
options and which block to do; they return entry numbers and scores, or
write TSV part files and return counts. A file missing or different on a
worker's host fails the job with ``InputMismatch`` naming the host.

Jobs that write a directory hand each part's result to the client as it
ends and note it in the partial directory, so a lost worker costs only its
unfinished parts. An interrupted job (``KeyboardInterrupt``, ``JobStopped``,
``JobInterrupted``: a lost scheduler or no workers for ``worker_wait``
seconds) keeps ``OUT.partial-*``; the same job with ``resume=True`` keeps
its finished parts. A failed job leaves nothing.

The scoring options are those of ``tavrin-ws``: the tuning values ``alpha``,
``w_class``, ``w_frame``, ``w_def``, ``bonus`` (same defaults) and
``senses`` (``"weighted"``, the default, ``"max"``, ``"first"`` or
``"ranked"``; under ``"weighted"`` neighbour lists weigh senses at full
strength, and rank them on a knowledge base without use counts, as the
program does), ``measure`` (``"similarity"``, the
default, or ``"relatedness"``) and ``engine`` (``"precomputed"``, the
default, or ``"library"``: the same numbers, see ``tavrin.set_engine``),
the last two passed with the tuning values. Results are those of ``tavrin-ws pairs``
and ``tavrin-ws neighbors`` on the same knowledge base and options, bit for
bit: the workers run the same word layer through the ``tavrin`` module.

Computations run on ``client`` when given, else on Dask's current scheduler
(a ``distributed.Client`` made earlier in the session becomes it).
"""

from __future__ import annotations

from ._jobs import (BY_CHOICES, NeighborJob, PairFileError, PairFileJob,
                    neighbor_frame, neighbor_text, pair_score_text,
                    resolve_kb, score_collection, write_neighbor_table,
                    write_pair_scores)
from ._input_checks import InputMismatch, KnowledgeBaseMismatch
from ._kb_ref import KnowledgeBaseRef
from ._options import ListOptions, ScoringOptions
from ._parts import OutputInUse
from ._runner import JobInterrupted, JobStopped

__all__ = [
    "score_pairs", "score_pair_file", "neighbor_table", "neighbor_table_text",
    "pair_file_text", "KnowledgeBaseRef", "KnowledgeBaseMismatch",
    "InputMismatch", "OutputInUse", "JobInterrupted", "JobStopped",
    "PairFileError", "BY_CHOICES",
]


def score_pairs(pairs, kb_path=None, *, first=None, second=None,
                senses="weighted", **tuning):
    """Scores word pairs lazily.

    ``pairs`` is a Dask DataFrame (words in the columns ``first`` and
    ``second``, by default its first two columns) or a Dask bag of
    ``(word1, word2, ...)`` tuples. Returns the DataFrame with a float64
    column ``score`` (NaN where a word is unknown), or a bag of
    ``(word1, word2, score)`` with ``None`` for an unknown word. Each pair is
    the best over the senses of its two words under ``senses``, exactly as
    ``tavrin-ws pairs`` scores it.
    """
    ref = resolve_kb(kb_path)
    options = ScoringOptions.make(senses, tuning)
    return score_collection(pairs, ref, options, first, second)


def score_pair_file(path, kb_path=None, *, output, blocksize=None,
                    senses="weighted", client=None, resume=False, progress=None,
                    worker_wait=None, **tuning):
    """Scores a file in the format of ``tavrin-ws pairs`` and writes the
    output directory ``output`` (which must not exist): part files
    ``part-00000.tsv``, ... whose concatenation in name order is what
    ``tavrin-ws pairs`` prints for the file. The file is split after line
    ends into blocks of about ``blocksize`` bytes (default: about four per
    worker thread, 256 KiB to 16 MiB), one task each; workers read their
    block from ``path`` themselves and check its SHA-256.

    A malformed line fails the job with ``PairFileError`` naming
    ``FILE:LINE``, and no output directory is left. ``resume``: keep the
    finished parts of an interrupted run of the same job; ``progress``:
    called as ``progress(done, total)`` as parts finish; ``worker_wait``:
    seconds after which a job whose cluster has had no workers, or whose
    scheduler has been unreachable, stops with ``JobInterrupted`` (None:
    it waits). Returns the counts
    ``lines``, ``pairs``, ``unknown`` and the ``directory``, ``parts`` and
    ``resumed_parts``.
    """
    job = PairFileJob(path, kb_path, blocksize, senses, tuning, client)
    return write_pair_scores(job, output, resume=resume, progress=progress,
                             worker_wait=worker_wait)


def pair_file_text(path, kb_path=None, *, blocksize=None, senses="weighted",
                   client=None, progress=None, worker_wait=None, **tuning):
    """The same as ``score_pair_file``, returning ``(bytes, counts)`` instead
    of writing a directory: for output that fits in the client's memory."""
    job = PairFileJob(path, kb_path, blocksize, senses, tuning, client)
    return pair_score_text(job, progress=progress, worker_wait=worker_wait)


def neighbor_table(kb_path=None, k=10, *, by="entry", queries=None,
                   block_size=None, with_self=False, pos=None,
                   with_synonyms=True, per_word=False, min_score=None,
                   lang=None, senses="weighted", output=None, client=None,
                   resume=False, progress=None, worker_wait=None, **tuning):
    """The ``k`` nearest entries of every query, over the whole dictionary.

    ``by="entry"``: a query per entry (sense). Its list is what
    ``tavrin-ws neighbors word@n`` prints: every other entry scored against
    it under ``senses``, the query counting as rank 1 (so ``ranked`` lowers
    only the candidates, by their rank), the entry itself left out unless
    ``with_self``, ties in the program's order.
    ``by="word"``: a query per distinct word, in the order of their first
    entries; its list is exactly what ``tavrin-ws neighbors WORD`` prints
    (the word's own senses left out unless ``with_self``).

    ``pos`` (``n``, ``v``, ``a``, ``r`` or as the file spells it), as the
    program's ``--pos``: the query's senses of that part of speech against
    the entries of it; a query without such a sense has no rows.
    ``with_synonyms=False``, ``per_word=True``, ``min_score`` and ``lang``
    (``"zh"`` or ``"en"``: candidates of that language only) are the
    program's ``--no-synonyms``, ``--per-word``, ``--min-score`` and
    ``--lang``;
    ``k=None`` keeps every neighbour (with ``min_score``: every one scoring
    at least that).

    ``queries``: a ``range`` of query numbers (entry numbers, or places in
    the word order) to do only those. The queries are split into blocks of
    ``block_size`` (default: about four million scores a block), one task
    each.

    Without ``output``, returns a lazy Dask DataFrame of entry numbers and
    scores, one row per neighbour in query order and then nearest first:
    ``query`` (the entry; by word, the word's first entry), ``rank`` (from
    1), ``entry``, ``score`` (float64), ``query_sense``. With ``output``,
    writes that directory (which must not exist) of TSV parts, one per
    block in query order, lines ``QUERY SCORE ENTRY@I POS WORD@J`` (QUERY
    is the word or the sense ``word@n``; the other four columns are those of
    ``tavrin-ws neighbors``), computes it, and returns a summary;
    ``resume``, ``progress`` and ``worker_wait`` as for ``score_pair_file``.
    """
    listing = ListOptions(k, with_self, pos, with_synonyms, per_word, min_score,
                          lang)
    job = NeighborJob(kb_path, by, queries, block_size, listing, senses, tuning,
                      client)
    if output is None:
        return neighbor_frame(job)
    return write_neighbor_table(job, output, resume=resume, progress=progress,
                                worker_wait=worker_wait)


def neighbor_table_text(kb_path=None, k=10, *, by="entry", queries=None,
                        block_size=None, with_self=False, pos=None,
                        with_synonyms=True, per_word=False, min_score=None,
                        lang=None, senses="weighted", client=None,
                        progress=None, worker_wait=None, **tuning):
    """The TSV table as ``(bytes, summary)``, for tables that fit in memory."""
    listing = ListOptions(k, with_self, pos, with_synonyms, per_word, min_score,
                          lang)
    job = NeighborJob(kb_path, by, queries, block_size, listing, senses, tuning,
                      client)
    return neighbor_text(job, progress=progress, worker_wait=worker_wait)
