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


@_documented
def set_threads(threads: int, /) -> None:
    _kvadrel.set_threads(threads)


@_documented
def get_threads() -> int:
    return _kvadrel.get_threads()


@contextlib.contextmanager
def threads(count: int) -> Iterator[None]:
    """Within the block, the calculations spread over `count` threads (see set_threads()); the
    setting before it comes back at its end, whatever ends it. The setting is the whole process's,
    not one Python thread's."""
    before = _kvadrel._thread_setting()
    set_threads(count)
    try:
        yield
    finally:
        set_threads(before)
