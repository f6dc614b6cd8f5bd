// SPDX-License-Identifier: MIT
// numpy brings the rest: broadcasting, casts of other number types a buffer at a time, out=,
// where=, dtype=, and dispatch to dask, xarray, pandas and masked arrays through
// __array_ufunc__ and __array_wrap__.
#include "ufuncs.h"

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/extended.h"
#include "threads.h"

namespace kvadrel::python {

namespace {

static_assert(std::numeric_limits<Extended>::digits == 64, "the core's long double is the x87 80-bit format");

struct Kernel {
    Extended (*one)(Extended, Extended);
    RMSValues (*both)(Extended, Extended);
};

Extended Read(const char* at) {
    Extended value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Write(char* at, Extended value) {
    std::memcpy(at, &value, sizeof value);
}

// Element i of an output may be read as element i of an input (out= one of the inputs), but a
// reduction (an output of stride 0) or an accumulation reads what an earlier element wrote: those
// run in order.
bool ElementsIndependent(char** args, npy_intp count, const npy_intp* steps, int outputs) {
    const auto bounds = [&](int k) {
        const npy_intp span = (count - 1) * steps[k];
        return std::pair{args[k] + std::min<npy_intp>(0, span),
                         args[k] + std::max<npy_intp>(0, span) + npy_intp(sizeof(Extended))};
    };
    if (count == 1) return true;
    for (int out = 2; out < 2 + outputs; ++out) {
        const auto [outBegin, outEnd] = bounds(out);
        for (int in = 0; in < 2 + outputs; ++in) {
            if (in == out) continue;
            const auto [begin, end] = bounds(in);
            const bool overlap = begin < outEnd && outBegin < end;
            if (overlap && (in >= 2 || args[in] != args[out] || steps[in] != steps[out] || steps[out] == 0))
                return false;
        }
    }
    return true;
}

// A NaN stays numpy's missing value; an overflowed element becomes NaN too, and numpy's
// floating-point error rule (np.errstate(over=...)) decides what the caller hears of it: a
// RuntimeWarning unless told otherwise. Only the calling thread's flags reach numpy, and the
// core's own x87 arithmetic leaves flags that mean nothing here.
void Loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
    const Kernel& kernel = *static_cast<const Kernel*>(data);
    const int outputs = kernel.one != nullptr ? 1 : 2;
    const npy_intp count = dimensions[0];
    if (count <= 0) return;
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    std::atomic<bool> overflowed{false};
    const auto compute = [&](std::ptrdiff_t i) {
        const Extended alpha = Read(args[0] + i * steps[0]);
        const Extended beta = Read(args[1] + i * steps[1]);
        char* const out[2] = {args[2] + i * steps[2], outputs == 2 ? args[3] + i * steps[3] : nullptr};
        const auto missing = [&] {
            for (int k = 0; k < outputs; ++k) Write(out[k], std::numeric_limits<Extended>::quiet_NaN());
        };
        if (std::isnan(alpha) || std::isnan(beta)) return missing();
        try {
            if (outputs == 1) {
                Write(out[0], kernel.one(alpha, beta));
            } else {
                const RMSValues values = kernel.both(alpha, beta);
                Write(out[0], values.rms1);
                Write(out[1], values.rms2);
            }
        } catch (const FloatOverflowError&) {
            missing();
            overflowed.store(true, std::memory_order_relaxed);
        }
    };
    ForEachElement(count, ElementsIndependent(args, count, steps, outputs), compute);
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    if (overflowed) std::feraiseexcept(FE_OVERFLOW);
}

// The ufuncs are of a subtype of numpy.ufunc whose call and methods raise what the loops kept:
// numpy looks for no error after a loop that does not say it needs the Python API, and one that
// says so crashes numpy's reductions, which release the GIL whatever the loop says. The same
// entry hands pandas' containers, which cannot hold longdouble, to kvadrel._pandas_inputs first.
PyTypeObject ufuncType{};  // zero, as a static type starts; ReadyType() fills it

// Whether pandas may be among the arguments: only then is the Python side asked.
bool MayHoldPandas(PyObject* arguments) {
    const Py_ssize_t count = PyTuple_GET_SIZE(arguments);
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* argument = PyTuple_GET_ITEM(arguments, i);
        if (PyArray_CheckExact(argument) || PyArray_IsScalar(argument, Generic) || PyFloat_CheckExact(argument) ||
            PyLong_CheckExact(argument)) {
            continue;
        }
        PyObject* module = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(argument)), "__module__");
        if (module == nullptr) {
            PyErr_Clear();
            continue;
        }
        const char* name = PyUnicode_Check(module) ? PyUnicode_AsUTF8(module) : nullptr;
        const bool pandas = name != nullptr && std::strncmp(name, "pandas", 6) == 0;
        Py_DECREF(module);
        if (name == nullptr) PyErr_Clear();
        if (pandas) return true;
    }
    return false;
}

// The arguments with pandas' replaced by what keeps their values (a new reference), or nullptr
// with the error set.
PyObject* WithPandasReplaced(PyObject* self, const char* method, PyObject* arguments) {
    if (!MayHoldPandas(arguments)) {
        Py_INCREF(arguments);
        return arguments;
    }
    PyObject* package = PyImport_ImportModule("kvadrel");
    if (package == nullptr) return nullptr;
    PyObject* replaced = PyObject_CallMethod(package, "_pandas_inputs", "OsO", self, method, arguments);
    Py_DECREF(package);
    if (replaced != nullptr && !PyTuple_Check(replaced)) {
        Py_DECREF(replaced);
        PyErr_SetString(PyExc_SystemError, "kvadrel._pandas_inputs gave no tuple");
        return nullptr;
    }
    return replaced;
}

PyObject* Call(PyObject* self, PyObject* arguments, PyObject* keywords) {
    CallScope scope;
    PyObject* replaced = WithPandasReplaced(self, "__call__", arguments);
    if (replaced == nullptr) return nullptr;
    PyObject* result = PyUFunc_Type.tp_call(self, replaced, keywords);
    Py_DECREF(replaced);
    return scope.Finish(result);
}

// numpy.ufunc's own methods of these names, called through.
struct Method {
    const char* name;
    PyObject* inherited = nullptr;
    std::string doc;
};
std::array<Method, 5> methods{{{"reduce", nullptr, {}},
                               {"accumulate", nullptr, {}},
                               {"reduceat", nullptr, {}},
                               {"outer", nullptr, {}},
                               {"at", nullptr, {}}}};

template <std::size_t index>
PyObject* CallMethod(PyObject* self, PyObject* const* arguments, Py_ssize_t count, PyObject* names) {
    CallScope scope;
    PyObject* positional = PyTuple_New(count);
    if (positional == nullptr) return nullptr;
    for (Py_ssize_t i = 0; i < count; ++i) {
        Py_INCREF(arguments[i]);
        PyTuple_SET_ITEM(positional, i, arguments[i]);
    }
    PyObject* replaced = WithPandasReplaced(self, methods[index].name, positional);
    Py_DECREF(positional);
    if (replaced == nullptr) return nullptr;
    const Py_ssize_t keywords = names != nullptr ? PyTuple_GET_SIZE(names) : 0;
    std::vector<PyObject*> withSelf;
    withSelf.reserve(std::size_t(count + keywords) + 1);
    withSelf.push_back(self);
    for (Py_ssize_t i = 0; i < count; ++i) withSelf.push_back(PyTuple_GET_ITEM(replaced, i));
    withSelf.insert(withSelf.end(), arguments + count, arguments + count + keywords);
    PyObject* result = PyObject_Vectorcall(methods[index].inherited, withSelf.data(), std::size_t(count) + 1, names);
    Py_DECREF(replaced);
    return scope.Finish(result);
}

std::array<PyMethodDef, methods.size() + 1> methodDefinitions{};

template <std::size_t... index>
void DefineMethods(std::index_sequence<index...> /*unused*/) {
    ((methodDefinitions[index] = {methods[index].name,
                                  reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(CallMethod<index>)),
                                  METH_FASTCALL | METH_KEYWORDS, methods[index].doc.c_str()}),
     ...);
}

bool ReadyType() {
    for (Method& method : methods) {
        method.inherited = PyDict_GetItemString(PyUFunc_Type.tp_dict, method.name);
        if (method.inherited == nullptr) {
            PyErr_Format(PyExc_ImportError, "numpy.ufunc has no method %s", method.name);
            return false;
        }
        Py_INCREF(method.inherited);
        PyObject* doc = PyObject_GetAttrString(method.inherited, "__doc__");
        if (doc != nullptr && PyUnicode_Check(doc)) method.doc = PyUnicode_AsUTF8(doc);
        Py_XDECREF(doc);
        PyErr_Clear();
    }
    DefineMethods(std::make_index_sequence<methods.size()>());
    ufuncType.tp_name = "kvadrel._kvadrel.ufunc";
    ufuncType.tp_basicsize = PyUFunc_Type.tp_basicsize;
    ufuncType.tp_flags = Py_TPFLAGS_DEFAULT;
    ufuncType.tp_base = &PyUFunc_Type;
    ufuncType.tp_call = Call;
    ufuncType.tp_methods = methodDefinitions.data();
    if (PyType_Ready(&ufuncType) < 0) return false;
    // A __doc__ of the type's own would hide numpy's, which reads each ufunc's.
    if (PyDict_DelItemString(ufuncType.tp_dict, "__doc__") < 0) PyErr_Clear();
    PyType_Modified(&ufuncType);
    return true;
}

struct Definition {
    const char* name;
    Kernel kernel;
    const char* doc;
};

constexpr const char* kCommonDoc = R"doc(
x1 is alpha and x2 beta: numbers or anything array-like, broadcast together. Every value is
computed in numpy.longdouble (the x87 80-bit format on x86-64 Linux); float16, float32, float64,
integers and booleans are converted exactly, a buffer at a time. Texts and complex numbers are
refused (TypeError): read a text with kvadrel.parse_number().

A numpy ufunc: out=, where=, dtype= and casting= work as numpy defines them, and every method
(reduce, accumulate, reduceat, outer, at). Dask arrays, xarray DataArrays, pandas Series and
masked arrays keep their kind; pandas' nullable values come back as longdouble with NaN for NA,
and a pandas Index is refused (it would keep a float64). Dask 2022.12 takes neither outer nor a
ufunc of two outputs; lazily, with the same bits:
    r1.outer(a, b)             r1(a[:, None], b[None, :])
    rms(a, b)                  dask.array.apply_gufunc(rms, "(),()->(),()", a, b,
                                                       output_dtypes=(numpy.longdouble,) * 2)
    rms of DataArrays          xarray.apply_ufunc(rms, A, B, dask="parallelized",
                                                  output_core_dims=[[], []],
                                                  output_dtypes=[numpy.longdouble] * 2)
The GIL is released; large arrays are spread over kvadrel.get_threads() threads (set_threads(),
threads()), with the same bits on any number of them, and all the calls of a process together
never run more threads than its processors. Ctrl-C raises KeyboardInterrupt within a tenth of a
second, in the calls of every thread.

A NaN alpha or beta, numpy's missing value, gives NaN. Where the calculation overflows (alpha and
beta near 1e4932 for the legacy rule; an infinite alpha or beta for both) the result is NaN and
numpy's floating-point error rule applies: a RuntimeWarning "overflow encountered in ...", which
numpy.errstate(over="raise") turns into FloatingPointError and over="ignore" silences. Where
|alpha sin(x) + beta| reaches 2**63 at a node, the legacy rule counts the sine and cosine there as
0, so rms(1e300, 0) is (0, 0).
)doc";

std::array<Definition, 6> definitions{{
    {"r1",
     {CalcRMS1, nullptr},
     "R1, the root-mean-square value of cos^2(x) sin^2(alpha sin(x) + beta) over one period,\n"
     "by the legacy midpoint rule: the same bits as the window and kvadrel-tab.\n"},
    {"r2",
     {CalcRMS2, nullptr},
     "R2, the root-mean-square value of cos^2(x) cos^2(alpha sin(x) + beta) over one period,\n"
     "by the legacy midpoint rule: the same bits as the window and kvadrel-tab.\n"},
    {"rms",
     {nullptr, CalcRMS},
     "R1 and R2 together (two outputs), from one pass over the nodes: the same bits as r1() and\n"
     "r2() in about the time of one of them.\n"},
    {"r1_exact",
     {CalcExactRMS1, nullptr},
     "The exact R1: the integral over the whole period [0, 2*pi], correctly rounded. What r1()\n"
     "approximates; see rms_exact().\n"},
    {"r2_exact",
     {CalcExactRMS2, nullptr},
     "The exact R2: the integral over the whole period [0, 2*pi], correctly rounded. What r2()\n"
     "approximates; see rms_exact().\n"},
    {"rms_exact",
     {nullptr, CalcExactRMS},
     "R1 and R2 (two outputs) as the integrals over the whole period give them, from the closed form\n"
     "R1^2 = 1/4 - cos(2 beta) J1(2 alpha)/(4 alpha), R2^2 = 1/4 + cos(2 beta) J1(2 alpha)/(4 alpha)\n"
     "(|sin beta|/sqrt(2) and |cos beta|/sqrt(2) at alpha = 0), each the 80-bit value nearest the\n"
     "exact one. The legacy rule of rms() misses them in five digits from alpha near 4956 on;\n"
     "these are also far cheaper. The same bits as r1_exact() and r2_exact().\n"},
}};

// numpy keeps the pointers it is given for as long as the ufuncs live: the module's lifetime.
struct Registered {
    std::array<PyUFuncGenericFunction, 1> loops{Loop};
    std::array<void*, 1> data{};
    std::array<char, 4> types{NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE, NPY_LONGDOUBLE};
    std::string doc;
};
std::array<Registered, definitions.size()> registered;

}  // namespace

bool AddUfuncs(PyObject* module) {
    if (_import_array() < 0 || _import_umath() < 0 || !ReadyType()) return false;
    // The loops read and write elements of the compiler's long double size, 16 bytes on x86-64 and
    // 12 on i386: numpy's longdouble must be that one.
    PyArray_Descr* longdouble = PyArray_DescrFromType(NPY_LONGDOUBLE);
    if (longdouble == nullptr) return false;
    const auto itemsize = static_cast<std::size_t>(longdouble->elsize);
    Py_DECREF(longdouble);
    if (itemsize != sizeof(Extended)) {
        const std::string message = "numpy's longdouble has " + std::to_string(itemsize) +
                                    " bytes, and this kvadrel was built for " + std::to_string(sizeof(Extended));
        PyErr_SetString(PyExc_ImportError, message.c_str());
        return false;
    }
    for (std::size_t k = 0; k < definitions.size(); ++k) {
        const Definition& definition = definitions[k];
        Registered& entry = registered[k];
        const int outputs = definition.kernel.one != nullptr ? 1 : 2;
        entry.data[0] = const_cast<Kernel*>(&definition.kernel);
        entry.doc = std::string(definition.doc) + kCommonDoc;
        PyObject* ufunc = PyUFunc_FromFuncAndData(entry.loops.data(), entry.data.data(), entry.types.data(), 1, 2,
                                                  outputs, PyUFunc_None, definition.name, entry.doc.c_str(), 0);
        if (ufunc == nullptr) return false;
        Py_SET_TYPE(ufunc, &ufuncType);
        if (PyModule_AddObject(module, definition.name, ufunc) < 0) {
            Py_DECREF(ufunc);
            return false;
        }
    }
    return true;
}

}  // namespace kvadrel::python
