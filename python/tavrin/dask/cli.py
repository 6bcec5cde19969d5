"""tavrin-ws-dask: the bulk commands of tavrin-ws on a Dask cluster.

  tavrin-ws-dask [CLUSTER] [--kb FILE] pairs FILE [-o DIR] [options]
  tavrin-ws-dask [CLUSTER] [--kb FILE] neighbors [-o DIR] [options]

CLUSTER is --scheduler ADDRESS (a running `dask scheduler`) or --workers N
(a LocalCluster of N worker processes on this machine, one thread each; the
default is one per core).
"""

from __future__ import annotations

import argparse
import difflib
import logging
import os
import shutil
import signal
import sys
import tempfile
import time

PROGRAM = "tavrin-ws-dask"
EXIT_OK, EXIT_FAILURE, EXIT_USAGE = 0, 1, 2


class UsageError(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def __init__(self, *args, **kwargs):
        # `--k 5` must not be taken as `--kb 5`.
        kwargs["allow_abbrev"] = False
        super().__init__(*args, **kwargs)

    def error(self, message):
        raise UsageError(message)


def _seconds(text):
    try:
        value = float(text)
    except ValueError:
        value = -1.0
    if not value > 0 or value == float("inf"):
        raise argparse.ArgumentTypeError(
            f"invalid value '{text}': expected a number of seconds greater than 0")
    return value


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
    cluster.add_argument("--connect-timeout", type=_seconds, default=10.0,
                         metavar="S", help="give up reaching the scheduler "
                         "after S seconds (default 10)")
    cluster.add_argument("--min-workers", type=_count, default=1, metavar="N",
                         help="start once N workers are there (default 1)")
    cluster.add_argument("--wait", type=_seconds, default=60.0, metavar="S",
                         help="wait at most S seconds for them, and stop a job "
                              "that has had no workers for S seconds (default 60)")
    parser.add_argument("--resume", action="store_true",
                        help="with -o: keep the finished parts an interrupted "
                             "run of the same job left in DIR.partial-*")
    parser.add_argument("--verbose", action="store_true",
                        help="show Dask's own log and tracebacks")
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
                        help="weighted (default), max, first or ranked")
    tuning.add_argument("--engine", metavar="E",
                        help="precomputed (the default) or library: the same "
                             "scores")
    tuning.add_argument("--measure", metavar="M",
                        help="similarity (default) or relatedness")


def _parser():
    parser = _Parser(prog=PROGRAM, description=__doc__.split("\n\n")[0],
                     formatter_class=argparse.RawDescriptionHelpFormatter,
                     epilog=("'tavrin-ws-dask COMMAND --help' lists a "
                             "command's options (cluster, knowledge base, "
                             "tuning), which may also stand before COMMAND. "
                             "Results are those of tavrin-ws pairs / tavrin-ws "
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
                       help="bytes of input per task (default: about four blocks per "
                            "worker thread, 256 KiB to 16 MiB)")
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
    neighbors.add_argument("--lang", choices=("zh", "en"),
                           help="only neighbours whose word holds a Han character "
                                "(zh) or none (en)")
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
    if args.engine is not None:
        values["engine"] = args.engine
    if args.measure is not None:
        values["measure"] = args.measure
    return values


class Failure(Exception):
    """A failure this program explains in one line."""


def _quiet_logs(verbose):
    import distributed  # noqa: F401  (its loggers, made at import)

    # A failed task is reported once, by this program, not also in Dask's
    # log (and an interrupted job without the event loop's complaints).
    level = logging.INFO if verbose else logging.CRITICAL + 1
    families = ("distributed", "asyncio", "tornado", "bokeh")
    # Dask's configuration gives some loggers their own level, which a
    # family's level does not override.
    names = [n for n in logging.root.manager.loggerDict
             if n.split(".")[0] in families]
    for name in set(names) | set(families):
        logging.getLogger(name).setLevel(level)
    return level


def _connect(args):
    from distributed import Client

    try:
        client = Client(args.scheduler, timeout=args.connect_timeout)
    except (OSError, TimeoutError) as error:
        detail = f" ({error})" if args.verbose else ""
        raise Failure(f"cannot reach the scheduler at {args.scheduler} within "
                      f"{args.connect_timeout:g} s (--connect-timeout){detail}") from None
    return client


def _wait_for_workers(client, wanted, seconds, where):
    try:
        client.wait_for_workers(wanted, timeout=seconds)
    except (OSError, TimeoutError):
        have = len(client.scheduler_info().get("workers", {}))
        raise Failure(f"{have} of {wanted} workers at {where} after {seconds:g} s "
                      "(--min-workers, --wait); start workers or wait longer") from None


def _client(args, level):
    from distributed import Client, LocalCluster

    if args.scheduler and args.workers:
        raise UsageError("--scheduler and --workers exclude each other")
    if args.scheduler:
        client = _connect(args)
        try:
            _wait_for_workers(client, args.min_workers, args.wait,
                              f"the scheduler {args.scheduler}")
        except BaseException:
            client.close()
            raise
        return client, None
    workers = args.workers or os.cpu_count() or 1
    # The workers' spill and lock files go to a directory of this job's own:
    # in the shared default one, the locks a killed job left behind make
    # every later worker log about them on the user's terminal.
    scratch = tempfile.mkdtemp(prefix="tavrin-ws-dask-")
    try:
        # The scheduler's web server always starts; a free port on loopback
        # keeps it from clashing with another cluster's.
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1,
                               processes=True, host="127.0.0.1",
                               dashboard_address="127.0.0.1:0",
                               silence_logs=level, local_directory=scratch,
                               memory_limit=args.memory_limit)
    except BaseException:
        shutil.rmtree(scratch, ignore_errors=True)
        raise
    cluster.tavrin_scratch = scratch
    client = Client(cluster)
    try:
        _wait_for_workers(client, workers, args.wait, "the local cluster")
    except BaseException:
        _close(client, cluster)
        raise
    return client, cluster


def _dashboard(client):
    try:
        link = client.dashboard_link
    except (KeyError, TypeError, ValueError):
        link = None
    return link or "none (the scheduler runs without one)"


class _Progress:
    """A progress line on a terminal: parts done of all, and a bar."""

    def __init__(self, stream):
        self.stream = stream
        self.shown = False

    def __call__(self, done, total):
        width = 30
        filled = width * done // total if total else width
        percent = 100 * done // total if total else 100
        self.stream.write(f"\r{PROGRAM}: [{'#' * filled}{'.' * (width - filled)}] "
                          f"{done}/{total} parts {percent:3d}%")
        self.stream.flush()
        self.shown = True

    def end(self):
        if self.shown:
            self.stream.write("\n")
            self.stream.flush()
            self.shown = False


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
    try:
        ScoringOptions.make(args.senses or "weighted", tuning)
        if args.command == "neighbors":
            ListOptions(min_score=args.min_score)
    except ValueError as error:
        raise UsageError(str(error)) from None
    if args.resume and not args.output:
        raise UsageError("--resume needs -o DIR (the parts to keep are there)")
    # What can be refused before a cluster is started is refused first.
    if args.command == "pairs":
        from ._jobs import check_pair_source

        check_pair_source(args.file)
    if args.output and os.path.lexists(args.output):
        raise Failure(f"output directory '{args.output}' already exists; remove "
                      "it or name another")
    level = _quiet_logs(args.verbose)
    client, cluster = _client(args, level)
    print(f"{PROGRAM}: dashboard {_dashboard(client)}", file=sys.stderr)
    progress = _Progress(sys.stderr) if sys.stderr.isatty() else None
    run = {"progress": progress, "worker_wait": args.wait}
    began = time.perf_counter()
    try:
        if args.command == "pairs":
            senses = args.senses or "weighted"
            if args.output:
                counts = score_pair_file(args.file, args.kb, output=args.output,
                                         blocksize=args.blocksize, senses=senses,
                                         client=client, resume=args.resume,
                                         **run, **tuning)
            else:
                text, counts = pair_file_text(args.file, args.kb,
                                              blocksize=args.blocksize,
                                              senses=senses, client=client,
                                              **run, **tuning)
                if progress:
                    progress.end()
                sys.stdout.buffer.write(text)
            if progress:
                progress.end()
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
                          lang=args.lang, senses=args.senses or "weighted", client=client,
                          **run, **tuning)
            if args.output:
                summary = neighbor_table(args.kb, output=args.output,
                                         resume=args.resume, **common)
            else:
                text, summary = neighbor_table_text(args.kb, **common)
                if progress:
                    progress.end()
                sys.stdout.buffer.write(text)
            if progress:
                progress.end()
            what = f"{summary['queries']} queries, {summary['rows']} rows"
        if args.stats:
            _print_stats(client, time.perf_counter() - began, what)
        if args.output:
            print(os.path.abspath(args.output))
        sys.stdout.flush()
    finally:
        if progress:
            progress.end()
        _close(client, cluster)


def _close(client, cluster):
    try:
        client.close(timeout=5)
        if cluster is not None:
            cluster.close(timeout=5)
    except Exception:
        pass
    if cluster is not None:
        shutil.rmtree(cluster.tavrin_scratch, ignore_errors=True)


COMMANDS = ("pairs", "neighbors")
_TAKES_VALUE = {"--scheduler", "--workers", "--memory-limit", "--kb", "-o",
                "--output", "--alpha", "--w-class", "--w-frame", "--w-def",
                "--bonus", "--senses", "--measure", "--blocksize", "-k", "--by", "--pos",
                "--queries", "--block", "--min-score", "--connect-timeout",
                "--min-workers", "--wait"}


def _did_you_mean(word, choices):
    close = difflib.get_close_matches(word, list(choices), n=1, cutoff=0.6)
    return f" (did you mean '{close[0]}'?)" if close else ""


def _command_first(argv, options):
    """Options may stand before the command as well as after it, as for
    tavrin-ws: the command word is moved to the front. The first word that
    is neither an option nor an option's value must be the command."""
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
        elif token.startswith("-") and token != "-":
            name = token.split("=", 1)[0]
            if name not in options:
                raise UsageError(f"unknown option '{name}'"
                                 f"{_did_you_mean(name, options)}")
        else:
            raise UsageError(f"unknown command '{token}'"
                             f"{_did_you_mean(token, COMMANDS)}; expected pairs "
                             "or neighbors")
    return argv


def _options_of(parser):
    names = set(parser._option_string_actions)
    for action in parser._actions:
        if isinstance(action, argparse._SubParsersAction):
            for sub in action.choices.values():
                names |= set(sub._option_string_actions)
    return names


def _check_extras(parser, extras):
    for token in extras:
        if token.startswith("-") and token != "-":
            name = token.split("=", 1)[0]
            raise UsageError(f"unknown option '{name}'"
                             f"{_did_you_mean(name, _options_of(parser))}")
        raise UsageError(f"unexpected argument '{token}'")


_SIGNALS = ("SIGINT", "SIGTERM", "SIGHUP")


def _on_signal(signum, frame):
    # Once: the clean-up after it is not interrupted again.
    for name in _SIGNALS:
        signal.signal(getattr(signal, name), signal.SIG_IGN)
    from ._runner import JobStopped

    raise JobStopped(signum, signal.Signals(signum).name)


def _catch_signals():
    # Set whatever the parent left: a shell runs a background job with
    # SIGINT ignored, and Python then never raises KeyboardInterrupt.
    for name in _SIGNALS:
        signal.signal(getattr(signal, name), _on_signal)


def _kept(stop):
    kept = getattr(stop, "kept", None)
    if not kept:
        return ""
    partial, done, total = kept
    return f"; {done} of {total} parts kept in '{partial}' for --resume"


def main(argv=None) -> int:
    parser = _parser()
    argv = list(sys.argv[1:] if argv is None else argv)
    verbose = "--verbose" in argv
    from ._runner import JobInterrupted, JobStopped

    try:
        _catch_signals()
        args, extras = parser.parse_known_args(
            _command_first(argv, _options_of(parser)))
        _check_extras(parser, extras)
        if args.command is None:
            raise UsageError("missing COMMAND (pairs or neighbors)")
        return _run(args) or EXIT_OK
    except UsageError as error:
        print(f"{PROGRAM}: error: {error}", file=sys.stderr)
        parser.print_usage(sys.stderr)
        return EXIT_USAGE
    except (JobStopped, KeyboardInterrupt) as stop:
        signum = getattr(stop, "signum", signal.SIGINT)
        name = getattr(stop, "name", "SIGINT")
        print(f"{PROGRAM}: stopped by {name}{_kept(stop)}", file=sys.stderr)
        sys.stderr.flush()
        sys.stdout.flush()
        # Nothing after this line: not the event loop's complaints about
        # tasks it was running when the job stopped.
        os._exit(128 + signum)
    except JobInterrupted as error:
        print(f"{PROGRAM}: error: {error}{_kept(error)}", file=sys.stderr)
        return EXIT_FAILURE
    except Exception as error:  # reported as the program's failure
        if verbose:
            import traceback

            traceback.print_exc()
        print(f"{PROGRAM}: error: {error}", file=sys.stderr)
        return EXIT_FAILURE


if __name__ == "__main__":
    sys.exit(main())
