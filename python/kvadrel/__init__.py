# SPDX-License-Identifier: MIT
"""Kvadrel's calculation core: R1 and R2 for parameters alpha and beta.

    R1 = sqrt(1/P * integral from 0 to P of cos^2(x) sin^2(alpha sin(x) + beta) dx)
    R2 = the same with cos^2(alpha sin(x) + beta)

by the midpoint rule with 10000 nodes over P = 6.2831852, in 80-bit x87 extended precision: the
same bits as the window (kvadrel) and kvadrel-tab. Every number goes in and comes out as
numpy.longdouble, which is that 80-bit format on x86-64 Linux; a Python float has 11 bits fewer.

r1, r2 and rms (two outputs) are numpy ufuncs, and so are r1_exact, r2_exact and rms_exact, the
integrals over the whole period, correctly rounded, which the legacy rule misses in five digits
from alpha near 4956 on. They broadcast, take out=, where= and dtype=, keep dask arrays lazy and xarray's and
pandas' labels, release the GIL, spread large arrays over threads (set_threads(), threads()), and
stop at Ctrl-C. A number typed as text is read with parse_number(), as the window reads it:

    >>> import kvadrel
    >>> kvadrel.r1(kvadrel.parse_number("0.1"), kvadrel.parse_number("0.3"))

gives exactly what `kvadrel-tab -a 0.1 -b 0.3` writes, whereas r1(0.1, 0.3) computes for the
double nearest 0.1.

Two rules of the legacy calculation meet a Python user without a word: where
|alpha sin(x) + beta| reaches 2**63 at a node, the sine and cosine there count as 0, so
rms(1e300, 0) is (0, 0); and an infinite alpha or beta overflows, giving NaN with numpy's overflow
warning (calculate() raises OverflowError for it, as the window reports it).
"""
import contextlib
import copyreg
import operator
import os
from typing import Iterator, Tuple, Union

import numpy as np

from . import _kvadrel
from ._kvadrel import __version__, r1, r1_exact, r2, r2_exact, rms, rms_exact

__all__ = [
    "calculate",
    "format_result",
    "get_threads",
    "parse_number",
    "r1",
    "r1_exact",
    "r2",
    "r2_exact",
    "range",
    "rms",
    "rms_exact",
    "set_threads",
    "shortest",
    "threads",
]

# The compiled functions, each behind a Python one of its name: so that pickle ships them by name
# to other processes (a compiled function is bound to a capsule, which pickle refuses), and
# inspect.signature() reads them. Their texts are the compiled ones'.


def _documented(function):
    function.__doc__ = getattr(_kvadrel, function.__name__).__doc__
    return function


@_documented
def parse_number(text: Union[str, bytes], decimal_separator: str = ".") -> np.longdouble:
    return _kvadrel.parse_number(text, decimal_separator)


@_documented
def format_result(value, decimal_separator: str = ".") -> str:
    return _kvadrel.format_result(value, decimal_separator)


@_documented
def shortest(value) -> str:
    return _kvadrel.shortest(value)


@_documented
def calculate(alpha_text: str, beta_text: str, decimal_separator: str = ",") -> Tuple[str, str]:
    return _kvadrel.calculate(alpha_text, beta_text, decimal_separator)


@_documented
def range(text: str) -> np.ndarray:  # noqa: A001 (kvadrel-tab's word for it)
    return _kvadrel.range(text)


# The largest setting the compiled part holds; any number from the processors' count up means the same.
_MOST_THREADS = 2**63 - 1


def _thread_number(threads):
    threads = operator.index(threads)
    if threads < 0:
        raise ValueError("threads must be 0 (every processor this process may use) or more")
    if threads > _MOST_THREADS:
        raise OverflowError(f"threads must be at most 2**63 - 1 ({_MOST_THREADS}), not {threads}")
    return threads


@_documented
def set_threads(threads: int, /) -> None:
    _kvadrel.set_threads(_thread_number(threads))


@_documented
def get_threads() -> int:
    return _kvadrel.get_threads()


@contextlib.contextmanager
def threads(count: int) -> Iterator[None]:
    """Within the block, the calculations of the thread (or asyncio task, or any context of
    contextvars) that entered it spread over `count` threads, 0 meaning every processor; at its
    end, whatever ends it, the setting before it applies again. Like numpy.errstate, it is the
    context's own: blocks in other threads neither see it nor undo it, and set_threads() inside the
    block sets the process's setting, which applies after it."""
    token = _kvadrel._threads_in_context.set(_thread_number(count))
    try:
        yield
    finally:
        _kvadrel._threads_in_context.reset(token)


# A thread count from the environment, as numpy's own libraries read one (OpenBLAS, MKL and
# numexpr take OMP_NUM_THREADS; Dask's worker processes set it to 1): KVADREL_NUM_THREADS first,
# then OMP_NUM_THREADS, its first number where it is a list ("4,2"). One that is no number is
# passed over, as OpenMP passes it over.
def _setting_from_environment():
    for name in ("KVADREL_NUM_THREADS", "OMP_NUM_THREADS"):
        text = os.environ.get(name, "").split(",")[0].strip()
        if text.isdigit() and int(text) <= _MOST_THREADS:
            return int(text)
    return 0


_kvadrel.set_threads(_setting_from_environment())


def _pandas_inputs(ufunc, method, inputs):
    """The ufuncs' inputs of pandas, seen before pandas is asked. pandas has no nullable
    longdouble: its own rule for a ufunc result that its masked arrays cannot hold is a plain
    array with NaN where the inputs were NA, so a nullable Series (Float64, Int64, boolean) comes
    in as a longdouble Series of the same index and name with NaN for NA, and a nullable array as a
    longdouble ndarray; every value converts exactly. pandas 1.5's Index holds no longdouble and
    would keep 53 of the 80 bits: it is refused, naming the calls that keep them."""
    import pandas as pd

    nullable = (pd.arrays.IntegerArray, pd.arrays.FloatingArray, pd.arrays.BooleanArray)
    replaced = []
    for position, value in enumerate(inputs):
        if method == "at" and position == 0:  # the array written in place stays what it is
            replaced.append(value)
            continue
        if isinstance(value, pd.Index):
            raise TypeError(
                f"kvadrel.{ufunc.__name__}: a pandas Index cannot hold numpy.longdouble, and its float64 "
                f"would lose 11 of the 80 bits; call kvadrel.{ufunc.__name__} on index.to_numpy() for "
                "an ndarray, or on pandas.Series(index) for a Series")
        if isinstance(value, pd.Series) and isinstance(value.array, nullable):
            value = pd.Series(value.array.to_numpy(dtype=np.longdouble, na_value=np.nan), index=value.index,
                              name=value.name)
        elif isinstance(value, nullable):
            value = value.to_numpy(dtype=np.longdouble, na_value=np.nan)
        replaced.append(value)
    return tuple(replaced)


# numpy pickles its ufuncs by name; these are of numpy.ufunc's subtype that raises what the loop
# met, which pickle looks up by its own type.
copyreg.pickle(type(r1), lambda ufunc: ufunc.__name__)
