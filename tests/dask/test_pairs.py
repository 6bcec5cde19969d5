"""Word pairs on a LocalCluster: the output of tavrin-ws pairs, byte for
byte, however the file is split into blocks."""

from __future__ import annotations

import os

import dask.bag as db
import dask.dataframe as dd
import pandas as pd
import pytest

import tavrin
import tavrin.dask as td

from conftest import run_cli

pytestmark = pytest.mark.timeout(180)

# Lines of every kind the pairs command reads: extra columns, blanks and
# tabs only, CR-LF ends, spaces around words, unknown words, words that are
# not UTF-8, a last line without its line end.
PAIR_LINES = [
    b"car\tautomobile",
    b"dog\tcat\tkept\tcolumns",
    b"",
    b" \t ",
    b"\r",
    b"hot\tcold\r",
    b"  doctor \t nurse  ",
    b"zebra\tcar",
    b"bank\triver",
    b"\xff\xfe\tcar",
    b"\xe7\x8b\x97\tdog",
    b"buy\tsell",
    b"teacher\tstudent",
    b"Cars\tdogs",
    b"cat@1\tdog#n",
    b"cat@9\tdog",
    b"word1\tword2",
]


def pair_file(tmp_path, repeat=40):
    body = b"\n".join(PAIR_LINES * repeat) + b"\nbig\tsmall"
    path = tmp_path / "pairs.tsv"
    path.write_bytes(body)
    return path


@pytest.mark.parametrize("senses, tuning, blocksize", [
    ("max", {}, 97),
    ("first", {}, 1 << 20),
    ("ranked", {"alpha": "2.5", "w_def": "0.5", "bonus": "0"}, 333),
])
def test_pair_file_matches_the_program(client, tmp_path, sample_kb, tavrin_ws,
                                       senses, tuning, blocksize):
    source = pair_file(tmp_path)
    options = [f"--{k.replace('_', '-')}={v}" for k, v in tuning.items()]
    expected = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb,
                       "--senses", senses, "-j", "2", *options)
    assert expected.returncode == 0, expected.stderr

    counts = td.score_pair_file(source, sample_kb, output=tmp_path / "out",
                                blocksize=blocksize, senses=senses,
                                client=client, **tuning)
    parts = sorted(os.listdir(tmp_path / "out"))
    assert parts == [os.path.basename(p) for p in counts["parts"]]
    if blocksize < 1000:
        assert len(parts) > 10
    written = b"".join((tmp_path / "out" / p).read_bytes() for p in parts)
    assert written == expected.stdout
    assert counts["unknown"] >= 2 * 40
    assert counts["pairs"] == 14 * 40 + 1
    assert f"{counts['unknown']} of {counts['pairs']} pairs".encode() in expected.stderr

    text, _ = td.pair_file_text(source, sample_kb, blocksize=blocksize,
                                senses=senses, client=client, **tuning)
    assert text == expected.stdout


def test_empty_file_gives_empty_output(client, tmp_path, sample_kb):
    source = tmp_path / "empty.tsv"
    source.write_bytes(b"")
    counts = td.score_pair_file(source, sample_kb, output=tmp_path / "out",
                                client=client)
    assert counts["pairs"] == 0
    assert b"".join(open(p, "rb").read() for p in counts["parts"]) == b""


@pytest.mark.parametrize("bad_line, message", [
    (b"car automobile", "expected two tab-separated words, found one field "
                        "(words separated by a space instead of a tab?)"),
    (b"car\t  \tx", "expected a word in column 2, found an empty field"),
    # Would be a header as the file's first line (no word known, no number).
    (b" \tqqq\tx", "expected a word in column 1, found an empty field"),
])
# In a later block, and in the block that starts the file.
@pytest.mark.parametrize("blocksize", [200, None])
def test_malformed_line_is_named_by_its_line_in_the_whole_file(
        client, tmp_path, sample_kb, tavrin_ws, bad_line, message, blocksize):
    lines = [b"car\tbus"] * 300
    lines[211] = bad_line
    source = tmp_path / "bad.tsv"
    source.write_bytes(b"\n".join(lines) + b"\n")
    expected = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb)
    # The program streams: the lines before the bad one are out already;
    # a job writes nothing.
    assert expected.returncode == 1
    assert expected.stdout.count(b"\n") <= 211

    with pytest.raises(td.PairFileError) as raised:
        td.score_pair_file(source, sample_kb, output=tmp_path / "out",
                           blocksize=blocksize, client=client)
    assert str(raised.value).endswith(message)
    assert "bad.tsv:212" in str(raised.value)
    assert expected.stderr.decode().strip() == f"tavrin-ws: error: {raised.value}"
    assert os.listdir(tmp_path) == ["bad.tsv"]


@pytest.mark.parametrize("first_line", [
    b"word1\tword2\trating",       # names the columns
    b"W1\tw2",
    b"Term 1\tterm_2\tnote",
    b"Word A\tWord B\tScore",      # no number, and no word of the knowledge base
    b"doctor\tphysician\tgold 9.5",  # a pair with a note: doctor is a word
    b"car\tautomobile\t7.5",         # a rated pair
    b"zebra\tquagga\t+1e3",          # a number after all
    b"",                              # a blank first line, then a header-like pair
])
def test_the_first_line_may_be_a_header(client, tmp_path, sample_kb, tavrin_ws,
                                        first_line):
    source = tmp_path / "rated.tsv"
    source.write_bytes(first_line + b"\nword1\tword2\ncar\tbus\t2\n" * 30)
    expected = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb)
    assert expected.returncode == 0, expected.stderr
    text, _ = td.pair_file_text(source, sample_kb, blocksize=64, client=client)
    assert text == expected.stdout


def test_existing_output_directory_is_refused(client, tmp_path, sample_kb):
    source = pair_file(tmp_path, repeat=1)
    (tmp_path / "out").mkdir()
    (tmp_path / "out" / "mine.txt").write_text("keep")
    with pytest.raises(FileExistsError):
        td.score_pair_file(source, sample_kb, output=tmp_path / "out", client=client)
    assert os.listdir(tmp_path / "out") == ["mine.txt"]


def _local_scores(kb_path, pairs, **options):
    scorer = tavrin.Scorer(tavrin.KnowledgeBase.load(str(kb_path)), **options)
    return [scorer.sim(a, b) if a in WORDS and b in WORDS else None
            for a, b in pairs]


WORDS = {"car", "automobile", "dog", "cat", "hot", "cold", "bank", "river",
         "buy", "sell", "doctor", "nurse", "teacher", "student", "big", "small"}


def test_dataframe_and_bag_keep_the_raw_doubles(client, sample_kb):
    pairs = [(a, b) for a in sorted(WORDS) for b in sorted(WORDS)] + [("zebra", "car")]
    frame = pd.DataFrame(pairs, columns=["w1", "w2"])
    scored = td.score_pairs(dd.from_pandas(frame, npartitions=7), sample_kb,
                            senses="ranked", alpha=3.0).compute()
    reference = _local_scores(sample_kb, pairs, senses="ranked", alpha=3.0)
    assert list(scored["w1"]) == [a for a, _ in pairs]
    for got, want in zip(scored["score"].tolist(), reference):
        if want is None:
            assert got != got  # NaN
        else:
            assert got == want  # the same double, not merely close

    bag = db.from_sequence(pairs, npartitions=5)
    triples = td.score_pairs(bag, sample_kb, senses="ranked", alpha=3.0).compute()
    assert [t[2] for t in triples] == reference


# Files that are odd as a whole: a byte-order mark (part of the first word,
# as the program reads it), CR-LF throughout, only blank lines, a header and
# nothing else, a header-like line where a later block begins, a malformed
# line first or in a later block, no line end at the end.
ODD_FILES = [
    b"\xef\xbb\xbfword1\tword2\r\ncar\tbus\r\n",
    b"\xef\xbb\xbfcar\tbus\ndog\tcat\n",
    b"car\tbus\r\ndog\tcat\t9\r\n\r\n \t\r\nhot\tcold\r\n" * 20,
    b"\n\n \t\n\r\n",
    b"w1\tw2\n",
    b"car\tbus\n" * 9 + b"word1\tword2\n" + b"car\tbus\n" * 9,
    b"car automobile\ncar\tbus\n",
    b"car\tbus\n" * 30 + b"\tcar\n" + b"car\tbus\n" * 30,
    b"car\tbus\ndog\tcat",
    b"\r\n",
]


@pytest.mark.parametrize("blocksize", [8, 1 << 20])
def test_odd_files_give_what_the_program_gives(client, tmp_path, sample_kb,
                                               tavrin_ws, blocksize):
    source = tmp_path / "odd.tsv"
    for body in ODD_FILES:
        source.write_bytes(body)
        expected = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb)
        if expected.returncode == 0:
            text, _ = td.pair_file_text(source, sample_kb, blocksize=blocksize,
                                        client=client)
            assert text == expected.stdout, body
        else:
            with pytest.raises(td.PairFileError) as raised:
                td.pair_file_text(source, sample_kb, blocksize=blocksize,
                                  client=client)
            assert expected.stderr.decode().strip() == \
                f"tavrin-ws: error: {raised.value}", body


def test_the_cli_reads_odd_files_as_the_program(tmp_path, sample_kb, tavrin_ws,
                                                tavrin_ws_dask):
    source = tmp_path / "odd.tsv"
    source.write_bytes(b"".join(ODD_FILES[:6]) + ODD_FILES[8])
    want = run_cli(tavrin_ws, "pairs", source, "--kb", sample_kb)
    got = run_cli(tavrin_ws_dask, "--workers", "2", "pairs", source, "--kb",
                  sample_kb, "--blocksize", "16")
    assert want.returncode == got.returncode == 0, got.stderr
    assert got.stdout == want.stdout


def test_the_library_engine_gives_the_same_doubles(client, sample_kb):
    pairs = [(a, b) for a in sorted(WORDS) for b in sorted(WORDS)]
    bag = db.from_sequence(pairs, npartitions=4)
    precomputed = td.score_pairs(bag, sample_kb).compute()
    library = td.score_pairs(bag, sample_kb, engine="library").compute()
    assert library == precomputed
    with pytest.raises(ValueError, match="for --engine"):
        td.score_pairs(bag, sample_kb, engine="fast")


RELATED_KB = """\
concept thing
concept vehicle : thing
concept person : thing
entry truck n = vehicle
entry bus n = vehicle
entry driver n = person
entry rider n = person
sense truck truck.n.01 "a vehicle for loads"
sense bus bus.n.01 "a vehicle for many riders"
sense driver driver.n.01 "one who drives a truck or a bus"
sense rider rider.n.01 "one who rides"
glosswords bus.n.01 rider
glosswords driver.n.01 truck bus
"""


def test_the_measure_is_the_programs(client, tmp_path, tavrin_ws):
    kb = tmp_path / "related.kb"
    kb.write_text(RELATED_KB, encoding="utf-8")
    source = tmp_path / "pairs.tsv"
    source.write_bytes(b"truck\tdriver\nbus\trider\ntruck\tbus\nrider\ttruck\n")
    outputs = {}
    for measure in ("similarity", "relatedness"):
        expected = run_cli(tavrin_ws, "pairs", source, "--kb", kb,
                           "--measure", measure)
        assert expected.returncode == 0, expected.stderr
        text, _ = td.pair_file_text(source, kb, blocksize=11, client=client,
                                    measure=measure)
        assert text == expected.stdout
        outputs[measure] = text
    assert outputs["similarity"] != outputs["relatedness"]
    with pytest.raises(ValueError, match="--measure"):
        td.pair_file_text(source, kb, client=client, measure="closeness")
