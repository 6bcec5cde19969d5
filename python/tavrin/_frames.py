"""pandas DataFrames of a Scorer's results: pairs_frame and
neighbors_frame. pandas is imported on the first call, so that the rest of
the package works without it."""

from ._tavrin import Neighbor, Scorer


def _pandas():
    try:
        import pandas
    except ImportError as e:
        raise ImportError(
            "tavrin's DataFrame results need pandas (Debian: python3-pandas; "
            "in a venv, one made with --system-site-packages sees it)") from e
    return pandas


def pairs_frame(self, pairs, threads=0, pos=None):
    pandas = _pandas()
    if isinstance(pairs, pandas.DataFrame):
        scores = self.pairs(pairs, threads, pos)  # two columns, or TypeError
        listed = list(pairs.itertuples(index=False, name=None))
    else:
        listed = [tuple(pair) for pair in pairs]
        scores = self.pairs(listed, threads, pos)
    return pandas.DataFrame({
        "first": [pair[0] for pair in listed],
        "second": [pair[1] for pair in listed],
        "score": scores,
    })


def neighbors_frame(self, query, k=10, **options):
    pandas = _pandas()
    rows = self.neighbors(query, k, **options)
    return pandas.DataFrame.from_records(rows, columns=list(Neighbor._fields))


pairs_frame.__doc__ = """pairs() as a pandas DataFrame with the columns
first, second (the words as given) and score (NaN for a pair with an
unknown word), one row per pair in input order. A DataFrame of two
columns of words goes in as it is (of more, as df[['a', 'b']] or
zip(df['a'], df['b'])). ImportError naming the package when pandas is
missing."""

neighbors_frame.__doc__ = """neighbors() as a pandas DataFrame, one row per
neighbour, best first, with Neighbor's fields as columns (score, entry,
sense, pos, query_entry, query_sense); every keyword of neighbors() is
taken. ImportError naming the package when pandas is missing."""

Scorer.pairs_frame = pairs_frame
Scorer.neighbors_frame = neighbors_frame
