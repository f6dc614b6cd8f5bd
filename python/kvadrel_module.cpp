// SPDX-License-Identifier: MIT
// `import kvadrel`: the core's calculation and number texts for Python, every value in numpy's
// longdouble, which on x86-64 Linux is the x87 80-bit format the core computes in.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kvadrel/core.h"

namespace py = pybind11;

namespace {

using kvadrel::Extended;
using ExtendedArray = py::array_t<Extended, py::array::c_style | py::array::forcecast>;

static_assert(sizeof(Extended) == 16, "numpy's longdouble is the 80-bit format padded to 16 bytes");

// How often a long call looks for Ctrl-C; an element takes well under a millisecond.
constexpr std::chrono::milliseconds kSignalInterval{50};

py::module_ Numpy() {
    return py::module_::import("numpy");
}

// numpy reads texts its own way, not as the window does, and a complex or object array would lose
// part of its value on the way to longdouble without an error.
ExtendedArray ToExtended(const py::handle& value, const char* name) {
    const auto array = Numpy().attr("asarray")(value).cast<py::array>();
    // dtype().kind() would read the descriptor through a pointer GCC cannot see is never null.
    const auto kind = array.dtype().attr("kind").cast<std::string>();
    if (kind != "b" && kind != "i" && kind != "u" && kind != "f") {
        throw py::type_error(std::string(name) + " must be real numbers, not " +
                             py::str(array.dtype()).cast<std::string>() + "; read a text with kvadrel.parse_number()");
    }
    return ExtendedArray::ensure(array);
}

Extended ToScalar(const py::handle& value) {
    const ExtendedArray array = ToExtended(value, "value");
    if (array.ndim() != 0) throw py::type_error("value must be a single number, not an array");
    return *array.data();
}

// A numpy.longdouble scalar, never a Python float, which would drop 11 bits.
py::object FromScalar(Extended value) {
    ExtendedArray array(std::vector<py::ssize_t>{});
    *array.mutable_data() = value;
    return array[py::tuple()];
}

char32_t Separator(const std::u32string& text) {
    if (text.size() != 1) throw py::value_error("decimal_separator must be one character");
    return text[0];
}

unsigned WorkerCount(int threads, py::ssize_t elements) {
    if (threads < 0) throw py::value_error("threads must be 0 (every core) or more");
    const unsigned wanted = threads == 0 ? std::max(1U, std::thread::hardware_concurrency()) : unsigned(threads);
    return unsigned(std::min<py::ssize_t>(wanted, std::max<py::ssize_t>(elements, 1)));
}

// Runs compute(i) for every i below count on `workers` threads, the calling one among them, with
// the GIL released. Only the calling thread may run Python's signal handlers, so it looks for them
// between its own elements and while it waits for the others; when one raises (KeyboardInterrupt),
// every thread stops after its current element and the exception is thrown once all have ended.
template <class Compute>
void ForEachElement(py::ssize_t count, unsigned workers, const Compute& compute) {
    std::atomic<py::ssize_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    unsigned running = workers - 1;
    std::exception_ptr failure;
    bool interrupted = false;
    // Each thread's share: elements until none is left or one has failed; afterEach runs after
    // each of them.
    const auto work = [&](const auto& afterEach) {
        try {
            for (py::ssize_t i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
                compute(i);
                afterEach();
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    {
        const py::gil_scoped_release release;
        auto lastLook = std::chrono::steady_clock::now();
        const auto lookForSignals = [&] {
            const py::gil_scoped_acquire acquire;
            // The exception stays set in this thread's state until it is thrown below.
            if (PyErr_CheckSignals() != 0) interrupted = stop = true;
            lastLook = std::chrono::steady_clock::now();
        };
        std::vector<std::jthread> helpers;
        helpers.reserve(running);
        for (unsigned k = 1; k < workers; ++k) {
            helpers.emplace_back([&] {
                work([] {});
                const std::lock_guard lock(mutex);
                --running;
                ended.notify_one();
            });
        }
        work([&] {
            if (std::chrono::steady_clock::now() - lastLook >= kSignalInterval) lookForSignals();
        });
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, kSignalInterval, [&] { return running == 0; })) {
            lock.unlock();
            lookForSignals();
            lock.lock();
        }
    }  // the helpers are joined here, before the GIL comes back
    if (interrupted) throw py::error_already_set();
    if (failure) std::rethrow_exception(failure);
}

// One of the broadcast inputs, read through its strides: an outer product of two axes stays the
// size of its axes instead of becoming a copy of the grid.
struct Broadcast {
    explicit Broadcast(const py::handle& array)
        : view(py::reinterpret_borrow<py::array>(array)),
          shape(view.shape(), view.shape() + view.ndim()),
          strides(view.strides(), view.strides() + view.ndim()),
          data(static_cast<const char*>(view.data())) {}

    // Element `index` of the broadcast shape, counted in C order.
    Extended operator[](py::ssize_t index) const {
        py::ssize_t offset = 0;
        for (std::size_t d = shape.size(); d-- > 0;) {
            offset += index % shape[d] * strides[d];
            index /= shape[d];
        }
        Extended value;
        std::memcpy(&value, data + offset, sizeof value);
        return value;
    }

    py::array view;
    std::vector<py::ssize_t> shape;
    std::vector<py::ssize_t> strides;
    const char* data;
};

// What the calculation functions share: broadcasting, the threads, and the overflowed elements,
// which are NaN in an array (with a RuntimeWarning) and an OverflowError for two scalars.
template <std::size_t Outputs, class Calculate>
py::object Calculated(const py::object& alpha, const py::object& beta, int threads, const Calculate& calculate) {
    const auto broadcast = Numpy().attr("broadcast_arrays")(ToExtended(alpha, "alpha"), ToExtended(beta, "beta"));
    const Broadcast alphas(broadcast[py::int_(0)]);
    const Broadcast betas(broadcast[py::int_(1)]);
    const std::vector<py::ssize_t>& shape = alphas.shape;
    std::array<ExtendedArray, Outputs> results;
    std::array<Extended*, Outputs> out{};
    for (std::size_t k = 0; k < Outputs; ++k) {
        results[k] = ExtendedArray(shape);
        out[k] = results[k].mutable_data();
    }
    std::atomic<py::ssize_t> overflows{0};
    const py::ssize_t count = alphas.view.size();
    ForEachElement(count, WorkerCount(threads, count), [&](py::ssize_t i) {
        // A NaN is numpy's missing value: it stays missing, where the calculation would give 0.
        if (std::isnan(alphas[i]) || std::isnan(betas[i])) {
            for (Extended* values : out) values[i] = std::numeric_limits<Extended>::quiet_NaN();
            return;
        }
        try {
            calculate(alphas[i], betas[i], out, i);
        } catch (const kvadrel::FloatOverflowError&) {
            for (Extended* values : out) values[i] = std::numeric_limits<Extended>::quiet_NaN();
            overflows.fetch_add(1, std::memory_order_relaxed);
        }
    });
    if (overflows > 0) {
        if (shape.empty()) throw kvadrel::FloatOverflowError();
        const std::string message = "Floating point overflow for " + std::to_string(overflows.load()) + " of " +
                                    std::to_string(count) + " pairs; their results are NaN";
        if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0) throw py::error_already_set();
    }
    const auto shaped = [&](const ExtendedArray& values) -> py::object {
        if (shape.empty()) return values[py::tuple()];
        return values;
    };
    if constexpr (Outputs == 1) {
        return shaped(results[0]);
    } else {
        return py::make_tuple(shaped(results[0]), shaped(results[1]));
    }
}

// One of kvadrel-tab's ranges: X, START:STEP:STOP, START:STOP or START:STOP/N, worked out by the
// core from the texts themselves. The parts are read left to right first, so that the first bad
// one is named, as kvadrel-tab names it.
kvadrel::ValueRange RangeOf(std::string_view text) {
    const std::optional<kvadrel::RangeText> parts = kvadrel::SplitRangeText(text);
    if (!parts) throw kvadrel::RangeError(kvadrel::RangeError::Reason::NotARange);
    const auto number = [](std::string_view part) { return kvadrel::ParseNumber(part, U'.'); };
    const auto count = [](std::string_view n) {
        const std::optional<std::uint64_t> values = kvadrel::ParseWholeNumber<std::uint64_t>(n);
        if (!values)
            throw py::value_error("'" + std::string(kvadrel::TrimBlanks(n)) + "' is not a whole number of values");
        return *values;
    };
    return kvadrel::MakeRange(*parts, number, count, U'.');
}

// The core's errors as Python's. pybind11 takes translators of this very type, by value.
void TranslateErrors(std::exception_ptr error) {  // NOLINT(performance-unnecessary-value-param)
    try {
        if (error) std::rethrow_exception(error);
    } catch (const kvadrel::ConversionError& e) {
        // The whole text: what() would end at a NUL inside it.
        PyErr_SetObject(PyExc_ValueError, py::str(kvadrel::ConversionError::MessageFor(e.text())).ptr());
    } catch (const kvadrel::FloatOverflowError& e) {
        PyErr_SetString(PyExc_OverflowError, e.what());
    } catch (const kvadrel::RangeError& e) {
        PyErr_SetString(PyExc_ValueError, e.what());
    }
}

constexpr const char* kModuleDoc = R"(Kvadrel's calculation core: R1 and R2 for parameters alpha and beta.

    R1 = sqrt(1/P * integral from 0 to P of cos^2(x) sin^2(alpha sin(x) + beta) dx)
    R2 = the same with cos^2(alpha sin(x) + beta)

by the midpoint rule with 10000 nodes over P = 6.2831852, in 80-bit x87 extended precision: the
same bits as the window (kvadrel) and kvadrel-tab. Every number goes in and comes out as
numpy.longdouble, which is that 80-bit format on x86-64 Linux; a Python float has 11 bits fewer.

A number typed as text is read with parse_number(), as the window reads it:

    >>> import kvadrel
    >>> kvadrel.r1(kvadrel.parse_number("0.1"), kvadrel.parse_number("0.3"))

gives exactly what `kvadrel-tab -a 0.1 -b 0.3` writes, whereas r1(0.1, 0.3) computes for the
double nearest 0.1. r1_exact, r2_exact and rms_exact give the integrals over the whole period,
correctly rounded, which the legacy rule misses from alpha near 4500 on. All six take scalars or
arrays (broadcast as numpy broadcasts), release the GIL, spread large arrays over threads, and stop
at Ctrl-C. Where the calculation overflows (alpha and beta near 1e4932 for the legacy rule, an
infinite alpha or beta for both) an array's element is NaN, with a RuntimeWarning; two scalars
raise OverflowError. A NaN alpha or beta gives NaN results.

Functions: r1, r2, rms, r1_exact, r2_exact, rms_exact, parse_number, format_result, shortest,
calculate, range.)";

constexpr const char* kThreadsDoc = R"(
alpha and beta are numbers or anything array-like; they are converted to numpy.longdouble and
broadcast together. Two scalars give a numpy.longdouble scalar, otherwise an array of the broadcast
shape. threads is the number of threads (0: one per core); the GIL is released meanwhile, and
Ctrl-C raises KeyboardInterrupt within a tenth of a second, with every thread ended.

Where the calculation overflows (alpha and beta near 1e4932 for the legacy rule, an infinite
alpha or beta for both) an array's element is NaN and a RuntimeWarning tells how many; for two scalars OverflowError("Floating point overflow") is raised.
A NaN alpha or beta, numpy's missing value, gives NaN results. Texts are refused (TypeError): read them with parse_number().)";

std::string Doc(const char* head, const char* tail = kThreadsDoc) {
    return std::string(head) + tail;
}

}  // namespace

PYBIND11_MODULE(kvadrel, m) {
    py::options options;
    options.disable_function_signatures();  // each docstring opens with its own, in Python's terms
    m.doc() = kModuleDoc;
    m.attr("__version__") = KVADREL_VERSION;
    py::register_exception_translator(TranslateErrors);

    struct OneResult {
        const char* name;
        Extended (*calculate)(Extended, Extended);
        const char* doc;
    };
    for (const OneResult& function :
         {OneResult{"r1", kvadrel::CalcRMS1,
                    "r1(alpha, beta, *, threads=0) -> numpy.longdouble | numpy.ndarray\n\n"
                    "R1, the root-mean-square value of cos^2(x) sin^2(alpha sin(x) + beta).\n"},
          OneResult{"r2", kvadrel::CalcRMS2,
                    "r2(alpha, beta, *, threads=0) -> numpy.longdouble | numpy.ndarray\n\n"
                    "R2, the root-mean-square value of cos^2(x) cos^2(alpha sin(x) + beta).\n"},
          OneResult{"r1_exact", kvadrel::CalcExactRMS1,
                    "r1_exact(alpha, beta, *, threads=0) -> numpy.longdouble | numpy.ndarray\n\n"
                    "The exact R1: the integral over the whole period [0, 2*pi], correctly rounded.\n"
                    "What r1() approximates; see rms_exact().\n"},
          OneResult{"r2_exact", kvadrel::CalcExactRMS2,
                    "r2_exact(alpha, beta, *, threads=0) -> numpy.longdouble | numpy.ndarray\n\n"
                    "The exact R2: the integral over the whole period [0, 2*pi], correctly rounded.\n"
                    "What r2() approximates; see rms_exact().\n"}}) {
        m.def(
            function.name,
            [calculate = function.calculate](const py::object& alpha, const py::object& beta, int threads) {
                return Calculated<1>(alpha, beta, threads,
                                     [calculate](Extended a, Extended b, const auto& out, py::ssize_t i) {
                                         out[0][i] = calculate(a, b);
                                     });
            },
            py::arg("alpha"), py::arg("beta"), py::kw_only(), py::arg("threads") = 0, Doc(function.doc).c_str());
    }
    struct BothResults {
        const char* name;
        kvadrel::RMSValues (*calculate)(Extended, Extended);
        const char* doc;
    };
    for (const BothResults& function :
         {BothResults{"rms", kvadrel::CalcRMS,
                      "rms(alpha, beta, *, threads=0) -> (r1, r2)\n\n"
                      "R1 and R2 together, from one pass over the nodes: the same bits as r1() and r2() in about\n"
                      "the time of one of them.\n"},
          BothResults{
              "rms_exact", kvadrel::CalcExactRMS,
              "rms_exact(alpha, beta, *, threads=0) -> (r1, r2)\n\n"
              "R1 and R2 as the integrals over the whole period give them, from the closed form\n"
              "R1^2 = 1/4 - cos(2 beta) J1(2 alpha)/(4 alpha), R2^2 = 1/4 + cos(2 beta) J1(2 alpha)/(4 alpha)\n"
              "(|sin beta|/sqrt(2) and |cos beta|/sqrt(2) at alpha = 0), each the 80-bit value nearest the\n"
              "exact one, for every finite alpha and beta. The legacy rule of rms() misses them from\n"
              "alpha near 4500 on; these are also far cheaper. The same bits as r1_exact() and r2_exact().\n"}}) {
        m.def(
            function.name,
            [calculate = function.calculate](const py::object& alpha, const py::object& beta, int threads) {
                return Calculated<2>(alpha, beta, threads,
                                     [calculate](Extended a, Extended b, const auto& out, py::ssize_t i) {
                                         const kvadrel::RMSValues values = calculate(a, b);
                                         out[0][i] = values.rms1;
                                         out[1][i] = values.rms2;
                                     });
            },
            py::arg("alpha"), py::arg("beta"), py::kw_only(), py::arg("threads") = 0, Doc(function.doc).c_str());
    }

    m.def(
        "parse_number",
        [](const std::string& text, const std::u32string& separator) {
            return FromScalar(kvadrel::ParseNumber(text, Separator(separator)));
        },
        py::arg("text"), py::arg("decimal_separator") = ".",
        R"(parse_number(text, decimal_separator=".") -> numpy.longdouble

The number a text stands for, as the window reads it: blanks around it ignored, decimal_separator
the one fraction mark, any number of digits rounded once to the nearest 80-bit value. Raises
ValueError("'abc' is not a valid floating point value") for anything else.)");
    m.def(
        "format_result",
        [](const py::object& value, const std::u32string& separator) {
            return kvadrel::FormatResult(ToScalar(value), Separator(separator));
        },
        py::arg("value"), py::arg("decimal_separator") = ".",
        R"(format_result(value, decimal_separator=".") -> str

A result as the window shows it: five significant digits, no trailing zeros, scientific form
below 0.0001 and from 100000 up ("0.52255", "1.8947E-8").)");
    m.def(
        "shortest", [](const py::object& value) { return kvadrel::FormatShortest(ToScalar(value), U'.'); },
        py::arg("value"),
        R"(shortest(value) -> str

The shortest text that parse_number() reads back to exactly this 80-bit value, as kvadrel-tab
writes its numbers: "3", "0.1", "1e+10"; "nan", "inf" and "-inf" for the values that are none.)");
    m.def(
        "calculate",
        [](const std::string& alpha, const std::string& beta, const std::u32string& separator) {
            const char32_t mark = Separator(separator);
            kvadrel::ResultTexts texts;
            {
                const py::gil_scoped_release release;
                texts = kvadrel::RunCalculation(alpha, beta, mark);
            }
            return py::make_tuple(texts.rms1, texts.rms2);
        },
        py::arg("alpha_text"), py::arg("beta_text"), py::arg("decimal_separator") = ",",
        R"(calculate(alpha_text, beta_text, decimal_separator=",") -> (str, str)

The window's Calculate command: reads alpha, then beta, computes, and gives the two texts the
window shows, calculate("3", "0") == ("0,52255", "0,47639"). The first failure raises its error:
ValueError("'abc' is not a valid floating point value") for a text that is no number,
OverflowError("Floating point overflow") where the calculation overflows.)");
    m.def(
        "range",
        [](const std::string& text) {
            const kvadrel::ValueRange range = RangeOf(text);
            if (range.Count() > std::uint64_t(std::numeric_limits<py::ssize_t>::max())) {
                throw py::value_error("the range has too many values");
            }
            ExtendedArray values(py::ssize_t(range.Count()));
            Extended* const out = values.mutable_data();
            for (std::uint64_t i = 0; i < range.Count(); ++i) out[i] = range.At(i);
            return values;
        },
        py::arg("text"),
        R"(range(text) -> numpy.ndarray of numpy.longdouble

The values of a range as kvadrel-tab's -a and -b take it: "X", "START:STEP:STOP" (the decimals
START + i*STEP up to STOP, worked out exactly, so that 0:0.1:1 ends at 1; a negative STEP counts
down), "START:STOP" (step 1) or "START:STOP/N" (N values, both ends exact). Each value is the one
parse_number() gives for its decimal. Numbers take the full stop. Raises ValueError for a text
that is no range.)");
}
