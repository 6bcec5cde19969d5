"""Neighbour tables on a LocalCluster against tavrin-ws neighbors."""

from __future__ import annotations

import os
import re
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import tavrin
import tavrin.dask as td
from tavrin.dask import _tasks

from conftest import run_cli

pytestmark = pytest.mark.timeout(300)


@pytest.fixture(scope="module")
def sample(sample_kb):
    kb = tavrin.KnowledgeBase.load(str(sample_kb))
    words = [kb.word(e) for e in range(len(kb))]
    order = list(dict.fromkeys(words))
    return kb, words, order


def program_lines(tavrin_ws, kb_path, words, *options):
    """{word: stdout of tavrin-ws neighbors WORD OPTIONS}"""
    def one(word):
        done = run_cli(tavrin_ws, "neighbors", "--kb", kb_path, "-j", "1",
                       *options, "--", word)
        assert done.returncode == 0, done.stderr
        return word, done.stdout
    with ThreadPoolExecutor(max_workers=4) as pool:
        return dict(pool.map(one, words))


def prefixed(query: str, text: bytes) -> bytes:
    return b"".join(query.encode() + b"\t" + line + b"\n"
                    for line in text.splitlines())


# The list options as the program spells them and as the functions take them.
LISTS = {
    "plain": ([], {}),
    "no synonyms": (["--no-synonyms"], {"with_synonyms": False}),
    "per word": (["--per-word"], {"per_word": True}),
    "min score": (["--min-score", "0.5"], {"min_score": 0.5}),
    "chinese": (["--lang", "zh"], {"lang": "zh"}),
}


@pytest.mark.parametrize("k, with_self, senses, tuning, listing", [
    (5, False, None, {}, "plain"),
    (3, True, "max", {"alpha": 3.0, "w_frame": 0.5}, "plain"),
    (4, False, "first", {}, "plain"),
    (4, False, None, {}, "no synonyms"),
    (4, True, None, {}, "per word"),
    (None, False, None, {}, "min score"),
    (4, False, None, {}, "chinese"),
])
def test_table_by_word_is_the_program_for_every_word(
        client, tmp_path, sample, sample_kb, tavrin_ws, k, with_self, senses, tuning,
        listing):
    _, _, order = sample
    options = ["-k", str(k)] if k else []
    options += ["--with-self"] if with_self else []
    options += ["--senses", senses] if senses else []
    options += [f"--{n.replace('_', '-')}={v}" for n, v in tuning.items()]
    options += LISTS[listing][0]
    expected = program_lines(tavrin_ws, sample_kb, order, *options)
    want = b"".join(prefixed(w, expected[w]) for w in order)

    kwargs = dict(k=k, by="word", with_self=with_self, block_size=37,
                  client=client, **tuning, **LISTS[listing][1])
    if senses:
        kwargs["senses"] = senses
    summary = td.neighbor_table(sample_kb, output=tmp_path / "table", **kwargs)
    written = b"".join(open(p, "rb").read() for p in summary["parts"])
    assert sorted(os.listdir(tmp_path / "table")) == [
        os.path.basename(p) for p in summary["parts"]]
    assert len(summary["parts"]) == -(-len(order) // 37)
    assert written == want
    text, _ = td.neighbor_table_text(sample_kb, **kwargs)
    assert text == want


def rows_by_query(text: bytes):
    rows = {}
    for line in text.splitlines(keepends=True):
        rows.setdefault(line.split(b"\t", 1)[0].decode(), []).append(line)
    return rows


def test_table_by_entry_is_the_program_for_every_sense(
        client, sample, sample_kb, tavrin_ws):
    kb, words, _ = sample
    text, summary = td.neighbor_table_text(sample_kb, 6, by="entry",
                                           block_size=50, client=client)
    assert summary["queries"] == len(words)
    rows = rows_by_query(text)
    senses = [kb.sense_name(e) for e in range(len(kb))]
    # The program refuses WORD@N for a word that is also a form of another
    # ('building', of 'build'); WORD#POS@M names the same sense to it.
    typed = {}
    for e in range(len(kb)):
        m = sum(1 for f in kb.entries(words[e]) if f <= e and kb.pos(f) == kb.pos(e))
        typed[kb.sense_name(e)] = f"{words[e]}#{kb.pos(e)}@{m}"
    ambiguous = [s for s in senses
                 if b"stands for several words" in run_cli(
                     tavrin_ws, "neighbors", "--kb", sample_kb, "-k", "1", "--",
                     s).stderr]
    assert len(ambiguous) < len(senses) // 4
    asked = {s: typed[s] if s in ambiguous else s for s in senses}
    expected = program_lines(tavrin_ws, sample_kb, list(asked.values()), "-k", "6")
    assert len(rows) == len(senses)
    for sense in senses:
        assert b"".join(rows[sense]) == prefixed(sense, expected[asked[sense]])


def test_what_is_left_unsaid_is_the_programs_default(
        client, tmp_path, sample, sample_kb, tavrin_ws):
    """No k, by, senses or list option: each form lists what the program
    prints for the sense without options (ten neighbours, weighted senses,
    synonyms in, the query out)."""
    kb, words, _ = sample
    queries = range(0, 12)
    typed = {}
    for e in queries:
        m = sum(1 for f in kb.entries(words[e]) if f <= e and kb.pos(f) == kb.pos(e))
        typed[kb.sense_name(e)] = f"{words[e]}#{kb.pos(e)}@{m}"
    expected = program_lines(tavrin_ws, sample_kb, list(typed.values()))
    want = b"".join(prefixed(sense, expected[name]) for sense, name in typed.items())
    assert all(len(expected[name].splitlines()) == 10 for name in typed.values())

    text, summary = td.neighbor_table_text(sample_kb, queries=queries, client=client)
    assert text == want
    assert summary["queries"] == len(queries)
    written = td.neighbor_table(sample_kb, queries=queries, client=client,
                                output=tmp_path / "table")
    assert b"".join(open(p, "rb").read() for p in written["parts"]) == want
    frame = td.neighbor_table(sample_kb, queries=queries, client=client).compute()
    assert list(frame["query"]) == [e for e in queries for _ in range(10)]
    assert list(frame["rank"]) == list(range(1, 11)) * len(queries)


def test_part_of_speech_as_the_program_reads_it(client, sample, sample_kb, tavrin_ws):
    """--pos: the query's senses of that part of speech against the entries
    of it; a word or sense without one has no lines (the program refuses
    it)."""
    kb, words, order = sample
    text, _ = td.neighbor_table_text(sample_kb, 4, by="word", pos="a",
                                     client=client)
    rows = rows_by_query(text)
    with_adj = [w for w in order if kb.entries(w + "#adj")]
    assert 0 < len(with_adj) < len(order)
    expected = program_lines(tavrin_ws, sample_kb, with_adj, "-k", "4", "--pos", "a")
    assert sorted(rows) == sorted(with_adj)
    for word in with_adj:
        assert b"".join(rows[word]) == prefixed(word, expected[word])

    text, _ = td.neighbor_table_text(sample_kb, 4, by="entry", pos="adj",
                                     client=client)
    rows = rows_by_query(text)
    adj = [e for e in range(len(kb)) if kb.pos(e) == "adj"]
    assert sorted(rows) == sorted(kb.sense_name(e) for e in adj)
    # The program names the m-th adjective sense of a word WORD#adj@m.
    typed = {}
    for e in adj:
        m = sum(1 for f in kb.entries(words[e]) if f <= e and kb.pos(f) == "adj")
        typed[kb.sense_name(e)] = f"{words[e]}#adj@{m}"
    expected = program_lines(tavrin_ws, sample_kb, list(typed.values()),
                             "-k", "4", "--pos", "adj")
    for sense, name in typed.items():
        assert b"".join(rows[sense]) == prefixed(sense, expected[name])


def test_table_by_entry_ranks_the_query_as_a_commonest_sense(client, sample, sample_kb):
    """For a later sense of a word, every entry's score is the plain score
    lowered by the candidate's rank only, and the entry alone is left out;
    checked against scores taken one by one."""
    kb, words, _ = sample
    scorer = tavrin.Scorer(kb, senses="ranked")
    pos = [kb.pos(e) for e in range(len(kb))]
    rank = []
    for e in range(len(kb)):
        rank.append(1 + sum(1 for f in range(e)
                            if words[f] == words[e] and pos[f] == pos[e]))
    later = [e for e in range(len(kb)) if rank[e] > 1] + [
        e for e in range(len(kb)) if words.count(words[e]) > 1][:3]
    assert later, "the sample has words with two senses of one part of speech"
    frame = td.neighbor_table(sample_kb, 8, by="entry", client=client).compute()
    for e in later:
        got = frame[frame["query"] == e]
        candidates = [c for c in range(len(kb)) if c != e]
        plain = scorer.pairs_array(np.full(len(candidates), e, np.uint32),
                                   np.array(candidates, np.uint32))
        scored = [(float(s) * 0.9 ** (rank[c] - 1), rank[c], c)
                  for s, c in zip(plain, candidates)]
        scored.sort(key=lambda t: (-t[0], t[1], t[2]))
        assert list(got["entry"]) == [c for _, _, c in scored[:8]]
        assert list(got["query_sense"]) == [e] * 8
        # The same doubles: the library's score times 0.9 to the rank step.
        assert got["score"].tolist() == [s for s, _, _ in scored[:8]]


def test_frame_holds_the_raw_doubles_of_the_module(client, sample, sample_kb):
    kb, _, order = sample
    scorer = tavrin.Scorer(kb, alpha=2.0)
    frame = td.neighbor_table(sample_kb, 4, by="word", alpha=2.0, pos="v",
                              client=client).compute()
    assert list(frame.dtypes) == [np.dtype(t) for t in _tasks.NEIGHBOR_COLUMNS.values()]
    checked = 0
    for i, word in enumerate(order[::5]):
        first = kb.entries(word)[0]
        got = frame[frame["query"] == first]
        if not kb.entries(word + "#v"):
            assert got.empty
            continue
        checked += 1
        want = scorer.neighbors(word + "#v", k=4, pos="v", candidate_pos="v",
                                threads=1)
        assert got["score"].tolist() == [n.score for n in want]
        assert got["entry"].tolist() == [n.entry for n in want]
        assert got["query_sense"].tolist() == [n.query_entry for n in want]
        assert got["rank"].tolist() == list(range(1, len(want) + 1))
        assert all(kb.pos(e) == "v" for e in got["entry"])
    assert checked > 10


def test_worker_names_entries_as_the_module_does(sample_kb, sample):
    kb, _, _ = sample
    from tavrin.dask._entry_facts import EntryFacts
    facts = EntryFacts.of(kb)
    assert [facts.sense_name(e) for e in range(len(kb))] == [
        kb.sense_name(e) for e in range(len(kb))]


def test_every_worker_loads_the_knowledge_base_once(client, generated_kb):
    from tavrin.dask import _worker_cache
    pids = client.run(os.getpid)
    before = client.run(_worker_cache.load_count)
    ran = set()
    for by in ("entry", "word"):
        summary = td.neighbor_table_text(generated_kb, 2, by=by,
                                         queries=range(0, 60), block_size=2,
                                         client=client)[1]
        ran |= set(summary["worker_pids"])
    after = client.run(_worker_cache.load_count)
    assert len(ran) >= 2
    for address, pid in pids.items():
        # Once for the whole session of jobs on this file, on every worker
        # that took a task (the counting task may have gone to any).
        assert after[address] - before[address] in (0, 1)
        if pid in ran:
            assert after[address] - before[address] == 1


def test_queries_and_options_are_checked_before_anything_runs(client, sample_kb, tmp_path):
    for bad, kwargs in [
        (ValueError, {"by": "sense"}),
        (ValueError, {"k": 0}),
        (ValueError, {"queries": range(0, 10**6)}),
        (TypeError, {"queries": [1, 2]}),
        (ValueError, {"senses": "best"}),
        (ValueError, {"alpha": 0}),
        (ValueError, {"w_def": -1}),
        (TypeError, {"gamma": 1}),
        (ValueError, {"pos": ""}),
        (ValueError, {"lang": "fr"}),
    ]:
        with pytest.raises(bad):
            td.neighbor_table(sample_kb, output=tmp_path / "t", client=client,
                              **kwargs)
        assert not os.listdir(tmp_path)
    # A min_score that is no number is named as the caller gave it.
    for value in (float("nan"), "high"):
        with pytest.raises(ValueError, match=re.escape(
                f"invalid value '{value}' for min_score: expected a number")):
            td.neighbor_table(sample_kb, min_score=value, output=tmp_path / "t",
                              client=client)
        assert not os.listdir(tmp_path)
