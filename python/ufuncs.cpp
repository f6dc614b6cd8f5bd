// SPDX-License-Identifier: MIT
// numpy brings the rest: broadcasting, casts of other number types a buffer at a time, out=,
// where=, dtype=, and dispatch to dask, xarray, pandas and masked arrays through
// __array_ufunc__ and __array_wrap__.
#include "ufuncs.h"

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <array>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>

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

// A NaN stays numpy's missing value; an overflowed element becomes NaN too, and numpy's
// floating-point error rule (np.errstate(over=...)) decides what the caller hears of it: a
// RuntimeWarning unless told otherwise. Only the calling thread's flags reach numpy, and the
// core's own x87 arithmetic leaves flags that mean nothing here.
void Loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
    const Kernel& kernel = *static_cast<const Kernel*>(data);
    const int outputs = kernel.one != nullptr ? 1 : 2;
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
    try {
        ForEachElement(dimensions[0], compute);  // false: KeyboardInterrupt is set for numpy to see
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    if (overflowed) std::feraiseexcept(FE_OVERFLOW);
}

PyUFunc_LegacyInnerLoopSelectionFunc* defaultSelector = nullptr;

// numpy holds the GIL around a loop that says it needs the Python API, and looks for an exception
// after it: the loop gives the GIL up itself for the calculation and takes it back for Ctrl-C.
int SelectLoopWithPythonApi(PyUFuncObject* ufunc, PyArray_Descr** dtypes, PyUFuncGenericFunction* loop, void** data,
                            int* needsApi) {
    const int result = defaultSelector(ufunc, dtypes, loop, data, needsApi);
    *needsApi = 1;
    return result;
}

struct Definition {
    const char* name;
    Kernel kernel;
    const char* doc;
};

constexpr const char* kCommonDoc = R"(
x1 is alpha and x2 beta: numbers or anything array-like, broadcast together. Every value is
computed in numpy.longdouble (the x87 80-bit format on x86-64 Linux); float16, float32, float64,
integers and booleans are converted exactly, a buffer at a time. Texts and complex numbers are
refused (TypeError): read a text with kvadrel.parse_number().

A numpy ufunc: out=, where=, dtype= and casting= work as numpy defines them, and dask arrays,
xarray DataArrays, pandas Series and masked arrays keep their kind. The GIL is released; large
arrays are spread over kvadrel.get_threads() threads (kvadrel.set_threads()), with the same bits
on any number of them; Ctrl-C raises KeyboardInterrupt within a tenth of a second.

A NaN alpha or beta, numpy's missing value, gives NaN. Where the calculation overflows (alpha and
beta near 1e4932 for the legacy rule; an infinite alpha or beta for both) the result is NaN and
numpy's floating-point error rule applies: a RuntimeWarning "overflow encountered in ...", which
numpy.errstate(over="raise") turns into FloatingPointError and over="ignore" silences. Where
|alpha sin(x) + beta| reaches 2**63 at a node, the legacy rule counts the sine and cosine there as
0, so rms(1e300, 0) is (0, 0).
)";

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
    if (_import_array() < 0 || _import_umath() < 0) return false;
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
        auto* object = reinterpret_cast<PyUFuncObject*>(ufunc);
        if (defaultSelector == nullptr) defaultSelector = object->legacy_inner_loop_selector;
        object->legacy_inner_loop_selector = SelectLoopWithPythonApi;
        if (PyModule_AddObject(module, definition.name, ufunc) < 0) {
            Py_DECREF(ufunc);
            return false;
        }
    }
    return true;
}

}  // namespace kvadrel::python
