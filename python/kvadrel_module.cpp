// SPDX-License-Identifier: MIT
// kvadrel._kvadrel, the compiled part of `import kvadrel`: the calculations as numpy ufuncs
// (ufuncs.cpp), the number texts and the threads' setting, every value in numpy's longdouble, which
// on x86-64 Linux is the x87 80-bit format the core computes in.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "kvadrel/number_shortest.h"
#include "kvadrel/number_text.h"
#include "kvadrel/value_range.h"
#include "threads.h"
#include "ufuncs.h"

namespace py = pybind11;

namespace {

using kvadrel::Extended;
using ExtendedArray = py::array_t<Extended, py::array::c_style | py::array::forcecast>;

// Its size (16 bytes on x86-64, 12 on i386) is checked against numpy's longdouble on import.
static_assert(std::numeric_limits<Extended>::digits == 64, "numpy's longdouble is the x87 80-bit format");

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

// A message quotes the text it is about, which may be bytes that are no UTF-8: they are shown as
// \xff escapes, so that the message tells what is wrong with the text, not with itself.
void SetError(PyObject* type, const std::string& message) {
    PyObject* text = PyUnicode_DecodeUTF8(message.data(), py::ssize_t(message.size()), "backslashreplace");
    if (text == nullptr) return;
    PyErr_SetObject(type, text);
    Py_DECREF(text);
}

// The core's errors as Python's. pybind11 takes translators of this very type, by value.
void TranslateErrors(std::exception_ptr error) {  // NOLINT(performance-unnecessary-value-param)
    try {
        if (error) std::rethrow_exception(error);
    } catch (const kvadrel::ConversionError& e) {
        // The whole text: what() would end at a NUL inside it.
        SetError(PyExc_ValueError, kvadrel::ConversionError::MessageFor(e.text()));
    } catch (const kvadrel::FloatOverflowError& e) {
        SetError(PyExc_OverflowError, e.what());
    } catch (const kvadrel::RangeError& e) {
        SetError(PyExc_ValueError, e.what());
    }
}

constexpr const char* kModuleDoc = R"(The compiled part of the package kvadrel; import kvadrel instead.)";

}  // namespace

// Each docstring opens with the function's signature in the form from which inspect.signature()
// reads it: "name(parameters)\n--\n\n".
PYBIND11_MODULE(_kvadrel, m) {
    py::options options;
    options.disable_function_signatures();
    m.doc() = kModuleDoc;
    m.attr("__version__") = KVADREL_VERSION;
    py::register_exception_translator(TranslateErrors);
    if (!kvadrel::python::InitThreads(m.ptr()) || !kvadrel::python::AddUfuncs(m.ptr())) throw py::error_already_set();

    m.def(
        "set_threads",
        [](long threads) {
            if (threads < 0) throw py::value_error("threads must be 0 (every processor this process may use) or more");
            kvadrel::python::SetThreadSetting(threads);
        },
        py::arg("threads"),
        R"(set_threads(threads, /)
--

Sets how many threads the calculations spread over, for the whole process: 0 (the start) means
one per processor this process may run on (its affinity, as taskset or a container sets it);
more than that many are never started. See get_threads() and threads().)");
    m.def(
        "get_threads", [] { return kvadrel::python::ThreadCount(); },
        R"(get_threads()
--

How many threads a calculation spreads over now: set_threads()'s number, at most the processors
this process may run on.)");
    m.def("_thread_setting", [] { return kvadrel::python::ThreadSetting(); });

    m.def(
        "parse_number",
        [](const std::string& text, const std::u32string& separator) {
            return FromScalar(kvadrel::ParseNumber(text, Separator(separator)));
        },
        py::arg("text"), py::arg("decimal_separator") = ".",
        R"(parse_number(text, decimal_separator=".")
--

The number a text stands for (a numpy.longdouble), as the window reads it: blanks around it ignored, decimal_separator
the one fraction mark, any number of digits rounded once to the nearest 80-bit value. Raises
ValueError("'abc' is not a valid floating point value") for anything else.)");
    m.def(
        "format_result",
        [](const py::object& value, const std::u32string& separator) {
            return kvadrel::FormatResult(ToScalar(value), Separator(separator));
        },
        py::arg("value"), py::arg("decimal_separator") = ".",
        R"(format_result(value, decimal_separator=".")
--

A result as the window shows it: five significant digits, no trailing zeros, scientific form
below 0.0001 and from 100000 up ("0.52255", "1.8947E-8").)");
    m.def(
        "shortest", [](const py::object& value) { return kvadrel::FormatShortest(ToScalar(value), U'.'); },
        py::arg("value"),
        R"(shortest(value)
--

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
        R"(calculate(alpha_text, beta_text, decimal_separator=",")
--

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
        R"(range(text)
--

The values of a range, a numpy.ndarray of numpy.longdouble, as kvadrel-tab's -a and -b take it:
"X", "START:STEP:STOP" (the decimals START + i*STEP up to STOP, worked out exactly, so that 0:0.1:1 ends at 1; a negative STEP counts
down), "START:STOP" (step 1) or "START:STOP/N" (N values, both ends exact). Each value is the one
parse_number() gives for its decimal. Numbers take the full stop. Raises ValueError for a text
that is no range.)");
}
