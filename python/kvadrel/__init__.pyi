# SPDX-License-Identifier: MIT
# Type stubs of the package kvadrel, for editors and type checkers (py.typed marks them).
from contextlib import AbstractContextManager
from typing import Any, Literal, Protocol, Sequence, Union, overload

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

class _ArrayContainer(Protocol):
    """dask arrays, xarray DataArrays, pandas Series, masked arrays: they take the call themselves."""

    def __array_ufunc__(self, ufunc: Any, method: str, *inputs: Any, **kwargs: Any) -> Any: ...

# numpy's own stubs mark ufunc final; they subclass it the same way for their ufuncs.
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
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> np.longdouble: ...
    @overload
    def __call__(
        self,
        x1: Union[_RealArray, _RealSequence],
        x2: _RealArrayLike,
        /,
        out: Union[None, npt.NDArray[Any], tuple[npt.NDArray[Any]]] = ...,
        *,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> _Values: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayLike,
        x2: Union[_RealArray, _RealSequence],
        /,
        out: Union[None, npt.NDArray[Any], tuple[npt.NDArray[Any]]] = ...,
        *,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> _Values: ...
    @overload
    def __call__(
        self,
        x1: Union[_ArrayContainer, _RealArrayLike],
        x2: Union[_ArrayContainer, _RealArrayLike],
        /,
        out: Any = ...,
        *,
        where: Any = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> Any: ...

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
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> tuple[np.longdouble, np.longdouble]: ...
    @overload
    def __call__(
        self,
        x1: Union[_RealArray, _RealSequence],
        x2: _RealArrayLike,
        /,
        *,
        out: Union[None, tuple[npt.NDArray[Any], npt.NDArray[Any]]] = ...,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> tuple[_Values, _Values]: ...
    @overload
    def __call__(
        self,
        x1: _RealArrayLike,
        x2: Union[_RealArray, _RealSequence],
        /,
        *,
        out: Union[None, tuple[npt.NDArray[Any], npt.NDArray[Any]]] = ...,
        where: npt.ArrayLike = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> tuple[_Values, _Values]: ...
    @overload
    def __call__(
        self,
        x1: Union[_ArrayContainer, _RealArrayLike],
        x2: Union[_ArrayContainer, _RealArrayLike],
        /,
        *,
        out: Any = ...,
        where: Any = ...,
        casting: _Casting = ...,
        order: _Order = ...,
        dtype: npt.DTypeLike = ...,
        subok: bool = ...,
    ) -> tuple[Any, Any]: ...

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
