# SPDX-License-Identifier: MIT
# Type stubs of the package kvadrel, for editors and type checkers (py.typed marks them).
from contextlib import AbstractContextManager
from typing import Any, Literal, NoReturn, Protocol, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str
__all__: list[str]

# What the ufuncs take: real numbers. Texts and complex numbers are refused at run time, so they
# are left out here too.
_Real = Union[float, int, np.floating[Any], np.integer[Any], np.bool_]
_RealArray = Union[npt.NDArray[np.floating[Any]], npt.NDArray[np.integer[Any]], npt.NDArray[np.bool_]]
_RealSequence = Union[Sequence[_Real], Sequence[Sequence[_Real]], Sequence[Sequence[Sequence[_Real]]]]
_RealArrayLike = Union[_Real, _RealArray, _RealSequence]
_Values = npt.NDArray[np.longdouble]
_Casting = Literal["no", "equiv", "safe", "same_kind", "unsafe"]
_Order = Literal["K", "A", "C", "F"]

# What takes the call itself and gives a container of its own kind: pandas' Series, xarray's
# DataArray, dask's Array (each known by an attribute an ndarray lacks, so that an ndarray's call,
# typed NDArray[Any] as numpy's own functions give it, has one answer). Those libraries carry no
# types of their own here, so their results are Any.
class _Labelled(Protocol):
    @property
    def iloc(self) -> Any: ...

class _WithDims(Protocol):
    @property
    def dims(self) -> Any: ...

class _Chunked(Protocol):
    @property
    def chunks(self) -> Any: ...

_Container = Union[_Labelled, _WithDims, _Chunked]
_RealArrayOrSequence = Union[_RealArray, _RealSequence]
# dtype= of a real type only: a complex one has no loop, and numpy refuses it.
_DType = Union[
    None,
    type[float],
    type[int],
    type[bool],
    type[np.floating[Any]],
    type[np.integer[Any]],
    type[np.bool_],
    np.dtype[np.floating[Any]],
    np.dtype[np.integer[Any]],
    np.dtype[np.bool_],
    str,
]
_OneOut = Union[None, npt.NDArray[Any], tuple[npt.NDArray[Any]]]
_BothOut = Union[None, tuple[npt.NDArray[Any], npt.NDArray[Any]]]
_Indices = Union[npt.NDArray[np.integer[Any]], Sequence[int], int]

# numpy's own stubs mark ufunc final; they subclass it the same way for their ufuncs. A 0-d array
# gives a scalar at run time, as numpy's own ufuncs do; numpy 1.24's types cannot tell it from
# other arrays, so it is typed as an array here too.
class _OneResult(np.ufunc):  # type: ignore[misc]
    @overload
    def __call__(
        self,
        x1: _Real,
        x2: _Real,
        /,
        out: None = ...,
        *,
        where: bool = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> np.longdouble: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayOrSequence,
        x2: _RealArrayLike,
        /,
        out: _OneOut = ...,
        *,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> _Values: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayLike,
        x2: _RealArrayOrSequence,
        /,
        out: _OneOut = ...,
        *,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> _Values: ...
    @overload
    def __call__(
        self,
        x1: _Container,
        x2: _RealArrayLike | _Container,
        /,
        out: _OneOut = ...,
        *,
        where: Any = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> Any: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayLike,
        x2: _Container,
        /,
        out: _OneOut = ...,
        *,
        where: Any = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> Any: ...
    @overload
    def outer(
        self,
        A: _RealArrayLike,
        B: _RealArrayLike,
        /,
        *,
        out: _OneOut = ...,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
    ) -> _Values: ...
    @overload
    def outer(self, A: _Container, B: Any, /, **kwargs: Any) -> Any: ...
    @overload
    def reduce(
        self,
        array: _RealArrayLike,
        axis: None,
        dtype: _DType = ...,
        out: _OneOut = ...,
        keepdims: Literal[False] = ...,
        initial: _Real = ...,
        where: npt.ArrayLike = ...,
    ) -> np.longdouble: ...
    @overload
    def reduce(
        self,
        array: _RealArrayLike,
        axis: Union[None, int, tuple[int, ...]] = ...,
        dtype: _DType = ...,
        out: _OneOut = ...,
        keepdims: bool = ...,
        initial: _Real = ...,
        where: npt.ArrayLike = ...,
    ) -> Any: ...  # a scalar or an array, as the axes left say: numpy's stubs say Any too
    def accumulate(
        self,
        array: _RealArrayLike,
        axis: int = ...,
        dtype: _DType = ...,
        out: _OneOut = ...,
    ) -> _Values: ...
    def reduceat(
        self,
        array: _RealArrayLike,
        indices: _Indices,
        axis: int = ...,
        dtype: _DType = ...,
        out: _OneOut = ...,
    ) -> _Values: ...
    def at(self, a: npt.NDArray[Any], indices: Any, b: _RealArrayLike, /) -> None: ...

# rms and rms_exact: numpy has reduce, accumulate, reduceat and at for one output only, and
# refuses them for two (ValueError); they take no arguments here, so that a checker refuses them.
class _BothResults(np.ufunc):  # type: ignore[misc]
    @overload
    def __call__(
        self,
        x1: _Real,
        x2: _Real,
        /,
        *,
        out: None = ...,
        where: bool = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> tuple[np.longdouble, np.longdouble]: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayOrSequence,
        x2: _RealArrayLike,
        /,
        *,
        out: _BothOut = ...,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> tuple[_Values, _Values]: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayLike,
        x2: _RealArrayOrSequence,
        /,
        *,
        out: _BothOut = ...,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> tuple[_Values, _Values]: ...
    @overload
    def __call__(
        self,
        x1: _Container,
        x2: _RealArrayLike | _Container,
        /,
        *,
        out: _BothOut = ...,
        where: Any = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> Any: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayLike,
        x2: _Container,
        /,
        *,
        out: _BothOut = ...,
        where: Any = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
        signature: Any = ...,
    ) -> Any: ...
    @overload
    def outer(
        self,
        A: _RealArrayLike,
        B: _RealArrayLike,
        /,
        *,
        out: _BothOut = ...,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: _DType = ...,
        subok: bool = ...,
    ) -> tuple[_Values, _Values]: ...
    @overload
    def outer(self, A: _Container, B: Any, /, **kwargs: Any) -> tuple[Any, Any]: ...
    def reduce(self) -> NoReturn: ...  # type: ignore[override]
    def accumulate(self) -> NoReturn: ...  # type: ignore[override]
    def reduceat(self) -> NoReturn: ...  # type: ignore[override]
    def at(self) -> NoReturn: ...  # type: ignore[override]

r1: _OneResult
r2: _OneResult
rms: _BothResults
r1_exact: _OneResult
r2_exact: _OneResult
rms_exact: _BothResults

def set_threads(threads: int, /) -> None: ...
def get_threads() -> int: ...
def threads(count: int) -> AbstractContextManager[None]: ...
def parse_number(text: Union[str, bytes], decimal_separator: str = ".") -> np.longdouble: ...
def format_result(value: _Real, decimal_separator: str = ".") -> str: ...
def shortest(value: _Real) -> str: ...
def calculate(alpha_text: str, beta_text: str, decimal_separator: str = ",") -> tuple[str, str]: ...
def range(text: str) -> _Values: ...
