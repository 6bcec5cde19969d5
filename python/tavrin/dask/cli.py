"""tavrin-ws-dask: the bulk commands of tavrin-ws on a Dask cluster.

  tavrin-ws-dask [CLUSTER] [--kb FILE] pairs FILE [-o DIR] [options]
  tavrin-ws-dask [CLUSTER] [--kb FILE] neighbors [-o DIR] [options]

CLUSTER is --scheduler ADDRESS (a running `dask scheduler`) or --workers N
(a LocalCluster of N worker processes on this machine, one thread each; the
default is one per core).
"""

from __future__ import annotations

import argparse
import logging
import os
import sys
import time

PROGRAM = "tavrin-ws-dask"
EXIT_OK, EXIT_FAILURE, EXIT_USAGE = 0, 1, 2


class UsageError(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def _count(text):
    if not text.isdigit() or int(text) < 1:
        raise argparse.ArgumentTypeError(
            f"invalid value '{text}': expected a whole number from 1")
    return int(text)


def _query_range(text):
    start, sep, stop = text.partition(":")
    if not sep or not start.isdigit() or not stop.isdigit() or int(stop) < int(start):
        raise argparse.ArgumentTypeError(
            f"invalid value '{text}': expected FROM:TO, whole numbers, FROM <= TO")
    return range(int(start), int(stop))


def _add_common(parser):
    cluster = parser.add_argument_group("cluster")
    cluster.add_argument("--scheduler", metavar="ADDRESS",
                         help="connect to a running scheduler (tcp://host:8786)")
    cluster.add_argument("--workers", type=_count, metavar="N",
                         help="start a LocalCluster of N worker processes "
                              "(default: one per core)")
    cluster.add_argument("--memory-limit", default="auto", metavar="BYTES",
                         help="LocalCluster: memory limit per worker (default: auto)")
    parser.add_argument("--kb", metavar="FILE",
                        help="knowledge base (default: $TAVRIN_KB, else the bundled one)")
    parser.add_argument("--stats", action="store_true",
                        help="print the wall time and each worker's peak "
                             "resident memory to standard error at the end")
    parser.add_argument("-o", "--output", metavar="DIR",
                        help="write part files into DIR (must not exist); "
                             "without it the result goes to standard output")
    tuning = parser.add_argument_group("scoring (as tavrin-ws)")
    for name in ("alpha", "w-class", "w-frame", "w-def", "bonus"):
        tuning.add_argument("--" + name, metavar="X")
    tuning.add_argument("--senses", metavar="RULE",
                        help="max, first or ranked")


def _parser():
    parser = _Parser(prog=PROGRAM, description=__doc__.split("\n\n")[0],
                     formatter_class=argparse.RawDescriptionHelpFormatter,
                     epilog=("Results are those of tavrin-ws pairs / tavrin-ws "
                             "neighbors on the same input and options. "
                             "See docs/distributed.md."))
    commands = parser.add_subparsers(dest="command", metavar="COMMAND",
                                     parser_class=_Parser)
    pairs = commands.add_parser(
        "pairs", help="score a file of tab-separated word pairs",
        description="Scores FILE as tavrin-ws pairs does; the part files' "
                    "concatenation in name order is its output.")
    pairs.add_argument("file", metavar="FILE")
    pairs.add_argument("--blocksize", type=_count, metavar="BYTES",
                       help="bytes of input per task (default 4194304)")
    _add_common(pairs)
    neighbors = commands.add_parser(
        "neighbors", help="the neighbour table of the whole dictionary",
        description="Lines QUERY SCORE ENTRY@I POS WORD@J: the top k of "
                    "every query, over the whole dictionary.")
    neighbors.add_argument("-k", type=_count, metavar="N",
                           help="neighbours per query (default 10; with "
                                "--min-score, every one)")
    neighbors.add_argument("--by", choices=("entry", "word"), default="entry",
                           help="a query per entry (sense; default) or per word "
                                "(each as tavrin-ws neighbors WORD)")
    neighbors.add_argument("--with-self", action="store_true",
                           help="keep the query's own senses")
    neighbors.add_argument("--pos", metavar="POS",
                           help="the query's senses and the neighbours of one "
                                "part of speech")
    neighbors.add_argument("--no-synonyms", action="store_true",
                           help="leave out the synonym groups of the query's senses")
    neighbors.add_argument("--per-word", action="store_true",
                           help="one line per neighbouring word")
    neighbors.add_argument("--min-score", type=float, metavar="X",
                           help="only neighbours scoring at least X")
    neighbors.add_argument("--queries", type=_query_range, metavar="FROM:TO",
                           help="only queries FROM to TO-1 (entry numbers, or "
                                "places in the word order)")
    neighbors.add_argument("--block", type=_count, metavar="N",
                           help="queries per task (default: about 4 million "
                                "scores a task)")
    _add_common(neighbors)
    return parser


def _tuning(args):
    values = {}
    for name in ("alpha", "w_class", "w_frame", "w_def", "bonus"):
        value = getattr(args, name)
        if value is not None:
            values[name] = value
    return values


def _client(args):
    from distributed import Client, LocalCluster

    if args.scheduler and args.workers:
        raise UsageError("--scheduler and --workers exclude each other")
    if args.scheduler:
        return Client(args.scheduler), None
    workers = args.workers or os.cpu_count() or 1
    # A failed task is reported once, by this program, not also in the
    # workers' logs. The scheduler's web server always starts; a free port
    # on loopback keeps it from clashing with another cluster's.
    cluster = LocalCluster(n_workers=workers, threads_per_worker=1,
                           processes=True, host="127.0.0.1",
                           dashboard_address="127.0.0.1:0", silence_logs=logging.ERROR,
                           memory_limit=args.memory_limit)
    return Client(cluster), cluster


def _peak_rss_mib():
    import resource

    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def _print_stats(client, seconds, what):
    peaks = sorted(client.run(_peak_rss_mib).values())
    print(f"{PROGRAM}: {what} in {seconds:.1f} s on {len(peaks)} workers; "
          f"peak resident memory per worker {peaks[0]:.0f} to {peaks[-1]:.0f} MiB",
          file=sys.stderr)


def _warn(message):
    print(f"{PROGRAM}: warning: {message}", file=sys.stderr)


def _run(args):
    from . import (neighbor_table, neighbor_table_text, pair_file_text,
                   score_pair_file)

    from ._options import ListOptions, ScoringOptions

    tuning = _tuning(args)
    default_rule = "max" if args.command == "pairs" else "ranked"
    try:
        ScoringOptions.make(args.senses or default_rule, tuning)
        if args.command == "neighbors":
            ListOptions(min_score=args.min_score)
    except ValueError as error:
        raise UsageError(str(error)) from None
    client, cluster = _client(args)
    began = time.perf_counter()
    try:
        if args.command == "pairs":
            senses = args.senses or "max"
            if args.output:
                counts = score_pair_file(args.file, args.kb, output=args.output,
                                         blocksize=args.blocksize, senses=senses,
                                         client=client, **tuning)
            else:
                text, counts = pair_file_text(args.file, args.kb,
                                              blocksize=args.blocksize,
                                              senses=senses, client=client,
                                              **tuning)
                sys.stdout.buffer.write(text)
            what = f"{counts['pairs']} pairs"
            if counts["unknown"]:
                _warn(f"{counts['unknown']} of {counts['pairs']} pairs have an "
                      "unknown word (score left empty)")
        else:
            k = args.k if args.k is not None else (
                None if args.min_score is not None else 10)
            common = dict(k=k, by=args.by, queries=args.queries,
                          block_size=args.block, with_self=args.with_self,
                          pos=args.pos, with_synonyms=not args.no_synonyms,
                          per_word=args.per_word, min_score=args.min_score,
                          senses=args.senses or "ranked", client=client, **tuning)
            if args.output:
                summary = neighbor_table(args.kb, output=args.output, **common)
            else:
                text, summary = neighbor_table_text(args.kb, **common)
                sys.stdout.buffer.write(text)
            what = f"{summary['queries']} queries, {summary['rows']} rows"
        if args.stats:
            _print_stats(client, time.perf_counter() - began, what)
        if args.output:
            print(os.path.abspath(args.output))
        sys.stdout.flush()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


COMMANDS = ("pairs", "neighbors")
_TAKES_VALUE = {"--scheduler", "--workers", "--memory-limit", "--kb", "-o",
                "--output", "--alpha", "--w-class", "--w-frame", "--w-def",
                "--bonus", "--senses", "--blocksize", "-k", "--by", "--pos",
                "--queries", "--block", "--min-score"}


def _command_first(argv):
    """Options may stand before the command as well as after it, as for
    tavrin-ws: the command word is moved to the front."""
    skip = False
    for i, token in enumerate(argv):
        if skip:
            skip = False
        elif token == "--":
            break
        elif token in _TAKES_VALUE:
            skip = True
        elif token in COMMANDS:
            return [token] + argv[:i] + argv[i + 1:]
    return argv


def main(argv=None) -> int:
    parser = _parser()
    argv = list(sys.argv[1:] if argv is None else argv)
    try:
        args = parser.parse_args(_command_first(argv))
        if args.command is None:
            raise UsageError("missing COMMAND (pairs or neighbors)")
        return _run(args) or EXIT_OK
    except UsageError as error:
        print(f"{PROGRAM}: error: {error}", file=sys.stderr)
        parser.print_usage(sys.stderr)
        return EXIT_USAGE
    except KeyboardInterrupt:
        return 130
    except Exception as error:  # reported as the program's failure
        print(f"{PROGRAM}: error: {error}", file=sys.stderr)
        return EXIT_FAILURE


if __name__ == "__main__":
    sys.exit(main())
