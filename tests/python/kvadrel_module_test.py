#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module kvadrel as a notebook uses it.

    kvadrel_module_test.py <case> --core-bits <kvadrel_core_bits> --version <version>

<case> is one of the classes below. Values are compared by their 10 value bytes: numpy pads the
80-bit format to 16 bytes (12 on i386), and the padding is whatever memory held.
"""
import argparse
import inspect
import os
import random
import signal
import subprocess
import sys
import threading
import time
import unittest
import warnings

import numpy as np

import kvadrel

ARGS = None
LD = np.longdouble
SIZE = np.dtype(LD).itemsize


def bits(values):
    """Each value's sign-and-exponent:significand, as the core's helper writes it."""
    raw = np.ascontiguousarray(values, dtype=LD).reshape(-1).view(np.uint8).reshape(-1, SIZE)
    return [f"{int.from_bytes(row[8:10], 'little'):04x}:{int.from_bytes(row[0:8], 'little'):016x}" for row in raw]


def from_bits(sign_exponent, significand):
    raw = np.zeros(SIZE, dtype=np.uint8)
    raw[0:8] = np.frombuffer(significand.to_bytes(8, "little"), dtype=np.uint8)
    raw[8:10] = np.frombuffer(sign_exponent.to_bytes(2, "little"), dtype=np.uint8)
    return raw.view(LD)[0]


def random_values(rng, count):
    """Every significand bit random, magnitudes from subnormal to the largest, both signs; most of
    them of the size people compute with, and some pairs large enough to overflow."""
    values = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.5:
            exponent = 16383 + rng.randint(-12, 6)  # about 2^-12 to 100
        elif kind < 0.8:
            exponent = rng.randint(1, 0x7FFE)  # any normal magnitude
        elif kind < 0.9:
            exponent = rng.randint(0x7FF0, 0x7FFE)  # near 1e4932
        else:
            exponent = 0  # subnormal
        significand = rng.getrandbits(64)
        significand = significand | (1 << 63) if exponent else significand & ~(1 << 63)
        values.append(from_bits(exponent | (rng.getrandbits(1) << 15), significand))
    return np.array(values, dtype=LD)


def core_results(alphas, betas, exact=False):
    """The core's R1 and R2 bits for each pair (the exact ones with exact), None where it overflows."""
    lines = "".join(f"{a} {b}\n" for a, b in zip(bits(alphas), bits(betas)))
    command = [ARGS.core_bits] + (["--exact"] if exact else [])
    out = subprocess.run(command, input=lines, capture_output=True, text=True, check=True).stdout
    return [None if line == "overflow" else line.split() for line in out.splitlines()]


def os_threads():
    return len(os.listdir("/proc/self/task"))


class Bits(unittest.TestCase):
    """r1, r2 and rms give the core's bits, on one thread and on several."""

    def test_random_pairs_at_every_thread_count(self):
        rng = random.Random(20240517)
        alphas = random_values(rng, 1500)
        betas = random_values(rng, 1500)
        # Pairs of the largest magnitude and one sign, whose sums leave the range.
        largest = [from_bits(0x7FFE | sign << 15, rng.getrandbits(63) | 1 << 63) for sign in (0, 1) * 20]
        alphas = np.concatenate([alphas, largest])
        betas = np.concatenate([betas, largest[::-1][1:] + largest[-1:]])
        expected = core_results(alphas, betas)
        self.assertGreater(sum(e is None for e in expected), 10, "some pairs should overflow")
        for threads in (1, 2, 4, 0):
            with self.subTest(threads=threads), kvadrel.threads(threads), np.errstate(over="ignore"):
                got = {
                    "r1": [bits(kvadrel.r1(alphas, betas))],
                    "r2": [bits(kvadrel.r2(alphas, betas))],
                    "rms": [bits(v) for v in kvadrel.rms(alphas, betas)],
                }
                for name, columns in got.items():
                    wanted = {"r1": [0], "r2": [1], "rms": [0, 1]}[name]
                    for column, index in zip(columns, wanted):
                        for i, e in enumerate(expected):
                            if e is None:
                                self.assertTrue(np.isnan(from_hex(column[i])), f"{name} pair {i} should be NaN")
                            else:
                                self.assertEqual(column[i], e[index], f"{name} pair {i}: {bits(alphas[i:i+1])}")

    def test_a_scalar_call_is_the_core(self):
        alpha, beta = kvadrel.parse_number("2.5"), kvadrel.parse_number("0.7")
        (r1, r2), = core_results([alpha], [beta])
        self.assertEqual(bits(kvadrel.r1(alpha, beta)), [r1])
        self.assertEqual(bits(kvadrel.r2(alpha, beta)), [r2])


def from_hex(text):
    sign_exponent, significand = text.split(":")
    return from_bits(int(sign_exponent, 16), int(significand, 16))


class Exact(unittest.TestCase):
    """r1_exact, r2_exact and rms_exact give the core's exact bits, by the same conventions."""

    def test_random_pairs_at_every_thread_count(self):
        rng = random.Random(20240523)
        alphas = np.concatenate([random_values(rng, 600), [LD("inf"), 3, -np.inf, np.nan, 0]])
        betas = np.concatenate([random_values(rng, 600), [0, LD("inf"), 0, 0, np.nan]])
        expected = core_results(alphas, betas, exact=True)
        self.assertEqual(sum(e is None for e in expected), 3)
        for threads in (1, 2, 4, 0):
            with self.subTest(threads=threads), kvadrel.threads(threads), \
                    warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always", RuntimeWarning)
                columns = [bits(kvadrel.r1_exact(alphas, betas)), bits(kvadrel.r2_exact(alphas, betas))]
                both = [bits(v) for v in kvadrel.rms_exact(alphas, betas)]
                self.assertEqual([str(w.message) for w in caught],
                                 [f"overflow encountered in {name}" for name in ("r1_exact", "r2_exact", "rms_exact")])
                for index in (0, 1):
                    for column in (columns[index], both[index]):
                        for i, e in enumerate(expected):
                            if e is None or np.isnan(alphas[i]) or np.isnan(betas[i]):
                                self.assertTrue(np.isnan(from_hex(column[i])), f"pair {i} should be NaN")
                            else:
                                self.assertEqual(column[i], e[index], f"pair {i}: {bits(alphas[i:i+1])}")

    def test_scalars_and_the_legacy_rules_miss(self):
        r1, r2 = kvadrel.rms_exact(LD(4990), 0)
        self.assertIs(type(r1), LD)
        self.assertEqual((kvadrel.format_result(r1), kvadrel.format_result(r2)), ("0.5", "0.5"))
        self.assertEqual(kvadrel.format_result(kvadrel.r1(LD(4990), 0)), "0.50643")
        self.assertEqual(kvadrel.format_result(kvadrel.r1_exact(3, 0)), "0.52255")
        self.assertEqual(kvadrel.format_result(kvadrel.r2_exact(3, 0)), "0.47639")
        self.assertEqual(np.shape(kvadrel.r1_exact(np.zeros((2, 1)), [0, 1, 2])), (2, 3))
        for function in (kvadrel.r1_exact, kvadrel.r2_exact, kvadrel.rms_exact):
            with self.subTest(function=function.__name__):
                with np.errstate(over="raise"), self.assertRaisesRegex(FloatingPointError, "^overflow encountered in "):
                    function(np.inf, 0)
                with self.assertRaises(TypeError):
                    function("3", 0)
                self.assertTrue(np.all(np.isnan(function(np.nan, 0))))
        big = kvadrel.parse_number("1.1e4932")
        self.assertEqual(kvadrel.r1_exact(big, big), LD(0.5))


class Shapes(unittest.TestCase):
    """Broadcasting as numpy does it, and numpy.longdouble in and out."""

    def test_shapes_and_types(self):
        column = np.linspace(0, 3, 4).reshape(4, 1)
        cases = [
            (3, 0, ()),
            (LD(3), np.float32(0.5), ()),
            (np.array(3.0), np.array(0.0), ()),
            ([1, 2, 3], 0, (3,)),
            (column, [0.0, 0.5, 1.0], (4, 3)),
            (np.zeros((2, 1, 3)), np.zeros((5, 1)), (2, 5, 3)),
            ([], 0, (0,)),
            (np.arange(12.0).reshape(3, 4).T, 0.25, (4, 3)),  # not contiguous
        ]
        for alpha, beta, shape in cases:
            with self.subTest(alpha=alpha, beta=beta):
                for results in ((kvadrel.r1(alpha, beta),), (kvadrel.r2(alpha, beta),), kvadrel.rms(alpha, beta),
                                (kvadrel.r1_exact(alpha, beta),), kvadrel.rms_exact(alpha, beta)):
                    for result in results:
                        self.assertEqual(np.shape(result), shape)
                        if shape == ():
                            self.assertIs(type(result), LD)
                        else:
                            self.assertIsInstance(result, np.ndarray)
                            self.assertEqual(result.dtype, LD)

    def test_each_element_is_its_own_scalar_call(self):
        alphas = (np.arange(24, dtype=LD).reshape(2, 3, 4) / 3).transpose(2, 0, 1)  # (4, 2, 3), not contiguous
        betas = np.array([0.0, kvadrel.parse_number("0.3")], dtype=LD).reshape(1, 2, 1)
        with kvadrel.threads(3):
            r1, r2 = kvadrel.rms(alphas, betas)
        self.assertEqual(r1.shape, (4, 2, 3))
        for i, j, k in np.ndindex(r1.shape):
            self.assertEqual(bits(r1[i, j, k]), bits(kvadrel.r1(alphas[i, j, k], betas[0, j, 0])))
            self.assertEqual(bits(r2[i, j, k]), bits(kvadrel.r2(alphas[i, j, k], betas[0, j, 0])))

    def test_refused_arguments(self):
        cases = [
            (([1, 2, 3], [1, 2]), {}, ValueError),  # shapes that do not broadcast
            (("0.1", 0), {}, TypeError),  # a text, which numpy would read its own way
            ((1 + 2j, 0), {}, TypeError),
            ((0, ["1"]), {}, TypeError),
            ((np.array([1], dtype=object), 0), {}, TypeError),
            ((2**70, 0), {}, TypeError),  # no number type of numpy's holds it
            ((1, 2), {"threads": 0}, TypeError),  # 1.1.0's keyword: set_threads() now
        ]
        for args, kwargs, error in cases:
            with self.subTest(args=args, kwargs=kwargs):
                for function in (kvadrel.r1, kvadrel.rms):
                    with self.assertRaises(error):
                        function(*args, **kwargs)

    def test_overflow_is_nan_under_numpys_error_rule(self):
        big = kvadrel.parse_number("1.1e4932")
        with self.assertWarnsRegex(RuntimeWarning, "^overflow encountered in rms$"):
            r1, r2 = kvadrel.rms([big, 0, 3], [big, 0, 0])
        self.assertTrue(np.isnan(r1[0]) and np.isnan(r2[0]))
        self.assertEqual(kvadrel.format_result(r1[2]), "0.52255")
        for function in (kvadrel.r1, kvadrel.r2, kvadrel.rms):
            with self.subTest(function=function.__name__):
                with self.assertWarnsRegex(RuntimeWarning, f"^overflow encountered in {function.__name__}$"):
                    self.assertTrue(np.all(np.isnan(function(big, big))))
                with np.errstate(over="raise"), self.assertRaises(FloatingPointError):
                    function(np.inf, 0)
                with np.errstate(over="ignore"), warnings.catch_warnings():
                    warnings.simplefilter("error")
                    function([big, 1], big)
        # The x87 arithmetic's own flags (inexact, underflow, invalid along the way) are not errors.
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            kvadrel.rms(np.linspace(-1e4, 1e4, 64), kvadrel.parse_number("1e-4940"))
            kvadrel.rms_exact(np.linspace(-1e300, 1e300, 64), 1e300)

    def test_nan_stays_missing(self):
        # The calculation alone gives 0 for a NaN, which would pass for a result.
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            r1, r2 = kvadrel.rms([np.nan, 3, 0], [0, 0, np.nan])
        self.assertTrue(np.isnan(r1[0]) and np.isnan(r2[0]) and np.isnan(r1[2]) and np.isnan(r2[2]))
        self.assertEqual(kvadrel.format_result(r1[1]), "0.52255")
        for function in (kvadrel.r1, kvadrel.r2):
            with self.subTest(function=function.__name__):
                self.assertTrue(np.isnan(function(np.nan, 0)) and np.isnan(function(0, np.nan)))


class Texts(unittest.TestCase):
    """The window's texts: parse_number, format_result, shortest, calculate and range."""

    CALCULATE = [
        ("3", "0", "0,52255", "0,47639"),
        ("0", "0", "0", "0,70711"),
        ("0,001", "0", "0,00035355", "0,70711"),
        ("0", "1,5707963", "0,70711", "1,8947E-8"),
        ("2,5", "0,7", "0,50554", "0,4944"),
        (" 7 ", "0", "0,49521", "0,50474"),
        ("0", "1e19", "0", "0"),
    ]

    def test_calculate_gives_the_windows_texts(self):
        for alpha, beta, rms1, rms2 in self.CALCULATE:
            with self.subTest(alpha=alpha, beta=beta):
                self.assertEqual(kvadrel.calculate(alpha, beta), (rms1, rms2))
                point = (rms1.replace(",", "."), rms2.replace(",", "."))
                self.assertEqual(kvadrel.calculate(alpha.replace(",", "."), beta.replace(",", "."), "."), point)
                a, b = kvadrel.parse_number(alpha, ","), kvadrel.parse_number(beta, ",")
                self.assertEqual((kvadrel.format_result(kvadrel.r1(a, b), ","),
                                  kvadrel.format_result(kvadrel.r2(a, b), ",")), (rms1, rms2))

    def test_calculate_errors(self):
        cases = [
            (("abc", "xyz"), ValueError, "'abc' is not a valid floating point value"),
            (("0", "xyz"), ValueError, "'xyz' is not a valid floating point value"),
            (("0.5", "0"), ValueError, "'0.5' is not a valid floating point value"),  # the default is ','
            (("1e4932", "1e4932"), OverflowError, "Floating point overflow"),
        ]
        for args, error, message in cases:
            with self.subTest(args=args):
                with self.assertRaises(error) as raised:
                    kvadrel.calculate(*args)
                self.assertEqual(str(raised.exception), message)
        self.assertTrue(issubclass(OverflowError, ArithmeticError))

    def test_parse_number(self):
        tenth = kvadrel.parse_number("0.1")
        self.assertIs(type(tenth), LD)
        self.assertNotEqual(tenth, LD(0.1), "the text's value, not the double nearest it")
        self.assertEqual(kvadrel.shortest(tenth), "0.1")
        self.assertEqual(bits(kvadrel.parse_number(" 0,1\t", ",")), bits(tenth))
        self.assertEqual(kvadrel.parse_number("1e-5000"), 0)
        for text, separator in (("abc", "."), ("0,1", "."), ("0.1", ","), ("1e5000", "."), ("", ".")):
            with self.subTest(text=text, separator=separator):
                with self.assertRaises(ValueError) as raised:
                    kvadrel.parse_number(text, separator)
                self.assertEqual(str(raised.exception), f"'{text}' is not a valid floating point value")
        with self.assertRaises(ValueError) as raised:
            kvadrel.parse_number("a\0b")
        self.assertEqual(str(raised.exception), "'a\0b' is not a valid floating point value")
        for separator in ("", ".,"):
            with self.subTest(separator=separator), self.assertRaisesRegex(ValueError, "one character"):
                kvadrel.parse_number("1", separator)

    def test_parsed_texts_give_kvadrel_tabs_numbers(self):
        # kvadrel-tab -a 0.1 -b 0.3
        r1, r2 = kvadrel.rms(kvadrel.parse_number("0.1"), kvadrel.parse_number("0.3"))
        self.assertEqual((kvadrel.shortest(r1), kvadrel.shortest(r2)), ("0.21141439649863890394", "0.6747621391453695802"))
        self.assertNotEqual(kvadrel.shortest(kvadrel.r1(0.1, 0.3)), "0.21141439649863890394")

    def test_format_result_and_shortest(self):
        big = kvadrel.parse_number("1.189731495357231765e+4932")
        cases = [
            (kvadrel.r1(3, 0), ".", "0.52255", "0.5225485554808780898"),
            (kvadrel.r1(3, 0), ",", "0,52255", "0.5225485554808780898"),
            (kvadrel.r2(0, kvadrel.parse_number("1.5707963")), ".", "1.8947E-8", None),
            (LD(3), ".", "3", "3"),
            (np.float64(0.5), ",", "0,5", "0.5"),
            (big, ".", None, "1.189731495357231765e+4932"),
            (LD("-inf"), ".", None, "-inf"),
        ]
        for value, separator, window, shortest in cases:
            with self.subTest(value=value):
                if window is not None:
                    self.assertEqual(kvadrel.format_result(value, separator), window)
                if shortest is not None:
                    self.assertEqual(kvadrel.shortest(value), shortest)
                    if np.isfinite(value):
                        self.assertEqual(bits(kvadrel.parse_number(shortest)), bits(value))
        for bad in ("0.5", [1, 2]):
            with self.subTest(bad=bad), self.assertRaises(TypeError):
                kvadrel.format_result(bad)

    def test_range(self):
        cases = [
            ("3", ["3"]),
            ("0:0.1:1", ["0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"]),
            ("0:0.3:1", ["0", "0.3", "0.6", "0.9"]),
            ("0:3", ["0", "1", "2", "3"]),
            ("0:1/5", ["0", "0.25", "0.5", "0.75", "1"]),
            ("1:-0.5:0", ["1", "0.5", "0"]),
            (" 1 : 2 / 2 ", ["1", "2"]),
        ]
        for text, values in cases:
            with self.subTest(text=text):
                result = kvadrel.range(text)
                self.assertEqual(result.dtype, LD)
                self.assertEqual([kvadrel.shortest(v) for v in result], values)
                self.assertEqual(bits(result), bits([kvadrel.parse_number(v) for v in values]))
        errors = [
            ("1:2:3:4", "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N"),
            ("0:1:2/3", "not a range: X, START:STEP:STOP, START:STOP or START:STOP/N"),
            ("0:0:1", "the step is zero"),
            ("0:1/x", "'x' is not a whole number of values"),
            ("a:1", "'a' is not a valid floating point value"),
            ("0,5", "'0,5' is not a valid floating point value"),
            ("0:x/y", "'x' is not a valid floating point value"),  # the first bad part
        ]
        for text, message in errors:
            with self.subTest(text=text):
                with self.assertRaises(ValueError) as raised:
                    kvadrel.range(text)
                self.assertEqual(str(raised.exception), message)
        for text in ("0:1/1", "0:-1:1"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                kvadrel.range(text)


class Gil(unittest.TestCase):
    """The GIL is released while the core computes."""

    def test_another_thread_runs_during_a_long_call(self):
        alphas = np.linspace(0, 10, 2000)
        done = threading.Event()
        duration = []

        def compute():
            start = time.monotonic()
            kvadrel.r1(alphas, 0)
            duration.append(time.monotonic() - start)
            done.set()

        worker = threading.Thread(target=compute)
        ticks = 0
        with kvadrel.threads(1):
            worker.start()
            while not done.is_set():
                ticks += 1
                time.sleep(0.005)
            worker.join()
        self.assertGreater(duration[0], 0.2)
        self.assertGreater(ticks, duration[0] / 0.005 / 4, f"{ticks} ticks in {duration[0]:.2f} s")


class Interrupt(unittest.TestCase):
    """Ctrl-C stops a long call at once, with no thread left running."""

    def setUp(self):
        self.handler = signal.signal(signal.SIGINT, signal.default_int_handler)

    def tearDown(self):
        signal.signal(signal.SIGINT, self.handler)

    def test_ctrl_c_raises_promptly_and_ends_every_thread(self):
        import _thread
        main = threading.main_thread().ident
        sources = {
            "SIGINT": lambda: signal.pthread_kill(main, signal.SIGINT),
            "interrupt_main": _thread.interrupt_main,
        }
        alphas = np.linspace(0, 10, 400000)  # minutes of work
        for threads in (1, 4, 0):
            for name, source in sources.items():  # float64 in: numpy's buffered loop, a block at a time
                with self.subTest(threads=threads, source=name):
                    before = os_threads()
                    timer = threading.Timer(0.3, source)
                    start = time.monotonic()
                    timer.start()
                    with self.assertRaises(KeyboardInterrupt), kvadrel.threads(threads):
                        kvadrel.rms(alphas, 0)
                    elapsed = time.monotonic() - start
                    timer.join()
                    self.assertLess(elapsed, 1.0)
                    self.assertEqual(os_threads(), before)
                    self.assertEqual(threading.active_count(), 1)


class Module(unittest.TestCase):
    """What help() and editors show."""

    def test_version_and_docstrings(self):
        self.assertEqual(kvadrel.__version__, ARGS.version)
        self.assertIn("numpy.longdouble", kvadrel.__doc__)
        self.assertIn("2**63", kvadrel.__doc__)
        ufuncs = ["r1", "r2", "rms", "r1_exact", "r2_exact", "rms_exact"]
        functions = ["parse_number", "format_result", "shortest", "calculate", "range", "set_threads", "get_threads",
                     "threads"]
        self.assertEqual(sorted(kvadrel.__all__), sorted(ufuncs + functions))
        for name in ufuncs:
            with self.subTest(name=name):
                ufunc = getattr(kvadrel, name)
                self.assertIsInstance(ufunc, np.ufunc)
                self.assertEqual((ufunc.__name__, ufunc.nin, ufunc.nout), (name, 2, 2 if name.startswith("rms") else 1))
                self.assertTrue(ufunc.__doc__.startswith(name + "(x1, x2"), ufunc.__doc__)
                self.assertIn("x1 is alpha and x2 beta", ufunc.__doc__)
        for name in functions:
            with self.subTest(name=name):
                function = getattr(kvadrel, name)
                self.assertTrue(function.__doc__.strip(), name)
                inspect.signature(function)
        self.assertEqual(list(inspect.signature(kvadrel.parse_number).parameters), ["text", "decimal_separator"])
        package = os.path.dirname(kvadrel.__file__)
        self.assertTrue(os.path.isfile(os.path.join(package, "py.typed")))
        stubs = os.path.join(package, "__init__.pyi")
        with open(stubs, encoding="utf-8") as file:
            text = file.read()
        for name in ufuncs:
            self.assertRegex(text, f"\\n{name}: _(One|Both)Results?\\n")
        for name in functions:
            self.assertIn(f"def {name}(", text)
        compile(text, stubs, "exec")

def grid_values():
    """A small grid whose every pair is computed: longdouble values of both signs and sizes."""
    return np.array([0, 3, -2.5, 1e-3, 7], dtype=LD), np.array([0, kvadrel.parse_number("0.3"), -1, 2], dtype=LD)


class Ufunc(unittest.TestCase):
    """numpy's own keywords and methods, with numpy's own errors."""

    def test_keywords(self):
        a, b = grid_values()
        expected = kvadrel.r1(a, 0.5)
        cases = [
            ("out", lambda: kvadrel.r1(a, 0.5, out=np.empty(5, LD)), expected),
            ("out as a tuple", lambda: kvadrel.r1(a, 0.5, out=(np.empty(5, LD),)), expected),
            ("out of float64", lambda: kvadrel.r1(a, 0.5, out=np.empty(5)), expected.astype(np.float64)),
            ("where", lambda: kvadrel.r1(a, 0.5, out=np.full(5, -1, LD), where=[True, False, True, False, True]),
             np.where([True, False, True, False, True], expected, -1)),
            ("dtype", lambda: kvadrel.r1(a.astype(np.float64), 0.5, dtype=LD), kvadrel.r1(a.astype(np.float64), 0.5)),
            ("casting", lambda: kvadrel.r1(a, LD(0.5), casting="no"), expected),
            ("order", lambda: kvadrel.r1(a, 0.5, order="F"), expected),
            ("outer", lambda: kvadrel.r1.outer(a, b)[:, 2], kvadrel.r1(a, b[2])),
            ("signature", lambda: kvadrel.r1(a, 0.5, signature="gg->g"), expected),
        ]
        for name, call, wanted in cases:
            with self.subTest(name=name):
                self.assertEqual(bits(call()), bits(wanted))
        out = (np.empty(5, LD), np.empty(5, LD))
        self.assertIs(kvadrel.rms(a, b[1], out=out)[1], out[1])
        self.assertEqual(bits(out[0]) + bits(out[1]), bits(kvadrel.rms(a, b[1])[0]) + bits(kvadrel.rms(a, b[1])[1]))

    def test_where_computes_nothing_where_false(self):
        # Were the hidden pair computed, it would overflow and warn.
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            result = kvadrel.r1([3, np.inf], 0, out=np.zeros(2, LD), where=[True, False])
        self.assertEqual(bits(result), bits([kvadrel.r1(3, 0), 0]))

    def test_numpys_errors(self):
        a = np.arange(3.0)
        cases = [
            (lambda: kvadrel.r1(a, 0, dtype=np.float64), TypeError, "No loop matching"),
            (lambda: kvadrel.r1(a, 0, casting="no"), TypeError, "casting rule 'no'"),
            (lambda: kvadrel.r1(a, 0, out=np.empty(3, np.int64)), TypeError, "Cannot cast ufunc 'r1' output"),
            (lambda: kvadrel.r1(a, 0, out=np.empty(4, LD)), ValueError, "shape"),
            (lambda: kvadrel.r1(a, 0, where=[True, False]), ValueError, "broadcast"),
            (lambda: kvadrel.rms(a, 0, out=np.empty(3, LD)), TypeError, "tuple"),
            (lambda: kvadrel.rms.reduce(a), ValueError, "single value"),
            (lambda: kvadrel.r1.reduce(np.array([], LD)), ValueError, "no identity"),
            (lambda: kvadrel.r1(a, 0, threads=2), TypeError, "threads"),
        ]
        for index, (call, error, message) in enumerate(cases):
            with self.subTest(case=index), self.assertRaisesRegex(error, message):
                call()


class Containers(unittest.TestCase):
    """Whatever holds the values keeps its kind, and gives the plain ndarray call's bits."""

    def check(self, result, container, plain):
        self.assertIsInstance(result, container)
        self.assertEqual(bits(np.asarray(result)), bits(plain))

    def test_arrays_and_containers(self):
        import dask.array as da
        import pandas as pd
        import xarray as xr

        a, b = grid_values()
        column = a.reshape(-1, 1)
        fortran = np.asfortranarray(np.outer(a, np.ones(3, LD)))
        cases = [
            ("C order", np.outer(a, b), 0.5, np.ndarray),
            ("F order", fortran, 0.5, np.ndarray),
            ("negative strides", a[::-2], b[:3], np.ndarray),
            ("0-d", np.array(LD(3)), np.array(0.0), LD),
            ("empty", np.empty((0, 3), LD), b[:3], np.ndarray),
            ("float16 and bool", a.astype(np.float16), np.array([True, False, True, True, False]), np.ndarray),
            ("int and uint64", np.arange(5, dtype=np.int64), np.arange(5, dtype=np.uint64), np.ndarray),
            ("Series", pd.Series(a, index=list("vwxyz")), 0.25, pd.Series),
            ("DataArray", xr.DataArray(a, dims="alpha", coords={"alpha": a}, attrs={"units": "1"}), 0.25, xr.DataArray),
            ("DataArrays of two dims", xr.DataArray(a, dims="alpha"), xr.DataArray(b, dims="beta"), xr.DataArray),
            ("dask", da.from_array(np.outer(a, b), chunks=(2, 3)), 0.5, da.Array),
        ]
        for name, alpha, beta, container in cases:
            for function in (kvadrel.r1, kvadrel.r2_exact):
                with self.subTest(name=name, function=function.__name__):
                    if name.endswith("two dims"):
                        plain = function(np.asarray(alpha)[:, None], np.asarray(beta)[None, :])
                    else:
                        plain = function(np.asarray(alpha), np.asarray(beta))
                    result = function(alpha, beta)
                    if container is da.Array:
                        self.assertIsInstance(result, da.Array)  # lazy: nothing computed yet
                        self.check(result.compute(), np.ndarray, plain)
                    else:
                        self.check(result, container, plain)
                    if name == "F order":
                        self.assertTrue(result.flags.f_contiguous)
                    if name == "Series":
                        self.assertEqual(list(result.index), list("vwxyz"))
                    if name == "DataArray":
                        self.assertEqual((result.dims, result.attrs), (("alpha",), {"units": "1"}))
                        self.assertEqual(bits(result.coords["alpha"].values), bits(a))
                    if name.endswith("two dims"):
                        self.assertEqual((result.dims, result.shape), (("alpha", "beta"), (5, 4)))
        # Two outputs: pandas and xarray give a pair of their own kind.
        series = kvadrel.rms(pd.Series(a, index=list("vwxyz")), 0.25)
        self.assertEqual([type(s) for s in series], [pd.Series, pd.Series])
        self.assertEqual(bits(series[1].values), bits(kvadrel.r2(a, 0.25)))

    def test_masked_arrays_keep_their_mask(self):
        alpha = np.ma.array([3.0, 5.0, np.inf], mask=[False, True, True])
        for function in (kvadrel.r1, kvadrel.r1_exact):
            with self.subTest(function=function.__name__):
                # where= leaves the hidden values alone: nothing computed, no overflow heard of.
                with warnings.catch_warnings():
                    warnings.simplefilter("error")
                    result = function(alpha, 0, where=~alpha.mask)
                self.assertIsInstance(result, np.ma.MaskedArray)
                self.assertEqual(list(result.mask), [False, True, True])
                self.assertEqual(bits(result[0]), bits(function(3, 0)))
                with np.errstate(over="ignore"):
                    both = kvadrel.rms(alpha, 0)
                self.assertEqual([list(r.mask) for r in both], [[False, True, True]] * 2)

    def test_dask_graph_with_two_outputs(self):
        import dask.array as da

        a, b = grid_values()
        alpha, beta = np.broadcast_arrays(a[None, :], b[:, None])
        lazy = da.apply_gufunc(kvadrel.rms, "(),()->(),()", da.from_array(alpha, chunks=2),
                               da.from_array(beta, chunks=2), output_dtypes=(LD, LD))
        self.assertIsInstance(lazy[0], da.Array)
        r1, r2 = da.compute(*lazy)
        self.assertEqual(bits(r1) + bits(r2), bits(kvadrel.r1(alpha, beta)) + bits(kvadrel.r2(alpha, beta)))


def pickled_call(ufunc, alpha, beta):
    """What a worker process runs: the ufunc came by pickle, by its name."""
    return bits(ufunc(alpha, beta)) + [os.getpid()]


class Pickling(unittest.TestCase):
    """The ufuncs travel to other processes by name."""

    def test_round_trip(self):
        import pickle

        for name in kvadrel.__all__:
            with self.subTest(name=name):
                function = getattr(kvadrel, name)
                for protocol in (0, pickle.HIGHEST_PROTOCOL):
                    self.assertIs(pickle.loads(pickle.dumps(function, protocol)), function)

    def test_process_pools(self):
        import concurrent.futures
        import multiprocessing

        a, b = grid_values()
        expected = bits(kvadrel.r1(a, b[1]))
        for method in ("spawn", "fork", "forkserver"):
            context = multiprocessing.get_context(method)
            with self.subTest(pool="Pool", method=method), context.Pool(2) as pool:
                results = pool.starmap(pickled_call, [(kvadrel.r1, a, b[1])] * 2)
                self.assertEqual([r[:-1] for r in results], [expected] * 2)
                self.assertNotIn(os.getpid(), [r[-1] for r in results])
            with self.subTest(pool="ProcessPoolExecutor", method=method), \
                    concurrent.futures.ProcessPoolExecutor(2, mp_context=context) as executor:
                self.assertEqual(executor.submit(pickled_call, kvadrel.r1, a, b[1]).result()[:-1], expected)


def run_python(code, **popen):
    return subprocess.run([sys.executable, "-s", "-c", code], capture_output=True, text=True, timeout=120, **popen)


class Threads(unittest.TestCase):
    """One setting for the module, never more threads than the processors the process may use."""

    def test_setting_and_cap(self):
        processors = len(os.sched_getaffinity(0))
        self.assertEqual(kvadrel.get_threads(), processors)
        cases = [(0, processors), (1, 1), (2, min(2, processors)), (100000, processors)]
        for setting, count in cases:
            with self.subTest(setting=setting):
                with kvadrel.threads(setting):
                    self.assertEqual(kvadrel.get_threads(), count)
                self.assertEqual(kvadrel.get_threads(), processors)
        with self.assertRaises(ZeroDivisionError), kvadrel.threads(1):
            1 / 0
        self.assertEqual(kvadrel.get_threads(), processors)
        for bad, error in ((-1, ValueError), ("2", TypeError), (1.5, TypeError)):
            with self.subTest(bad=bad), self.assertRaises(error):
                kvadrel.set_threads(bad)

    def test_threads_started_follow_the_cap_and_the_affinity(self):
        # Each child counts the threads alive while a call runs, from a thread of its own.
        code = """
import os, threading, time, numpy as np, kvadrel
kvadrel.set_threads(SETTING)
most, done = 0, threading.Event()
def count():
    global most
    while not done.is_set():
        most = max(most, len(os.listdir("/proc/self/task"))); time.sleep(0.002)
watcher = threading.Thread(target=count); watcher.start()
kvadrel.r1(np.linspace(0, 10, 4000), 0)
done.set(); watcher.join()
print(kvadrel.get_threads(), most - 2)  # besides the main thread and this one
"""
        processors = sorted(os.sched_getaffinity(0))
        cases = [(100000, None, len(processors)), (0, processors[:2], min(2, len(processors))), (3, processors[:1], 1)]
        for setting, cpus, expected in cases:
            with self.subTest(setting=setting, cpus=cpus):
                preexec = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
                done = run_python(code.replace("SETTING", str(setting)), preexec_fn=preexec)
                self.assertEqual(done.returncode, 0, done.stderr)
                reported, helpers = map(int, done.stdout.split())
                self.assertEqual(reported, expected)
                self.assertLessEqual(helpers, expected - 1)
                if expected > 1:
                    self.assertGreaterEqual(helpers, 1)


class Cluster(unittest.TestCase):
    """A grid as a Dask graph, computed by worker processes: kvadrel-tab's rows, bit for bit."""

    def test_local_cluster_gives_kvadrel_tabs_rows(self):
        import logging

        import dask.array as da
        from distributed import Client, LocalCluster

        alpha_range, beta_range = "0:7/6", "-0.3:0.3:0.6"
        table = subprocess.run([ARGS.tab, "-a", alpha_range, "-b", beta_range], capture_output=True, text=True,
                               check=True, timeout=120).stdout.splitlines()
        self.assertEqual(table[0], "alpha\tbeta\tR1\tR2")
        alphas = da.from_array(kvadrel.range(alpha_range), chunks=4)
        betas = da.from_array(kvadrel.range(beta_range), chunks=2)
        # β in the outer loop, as kvadrel-tab writes its rows.
        alpha, beta = da.broadcast_arrays(alphas[None, :], betas[:, None])
        r1, r2 = da.apply_gufunc(kvadrel.rms, "(),()->(),()", alpha.rechunk((1, 4)), beta.rechunk((1, 4)),
                                 output_dtypes=(LD, LD))
        r1_alone = kvadrel.r1(alpha, beta)
        self.assertIsInstance(r1_alone, da.Array)
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                          silence_logs=logging.ERROR) as cluster, Client(cluster) as client:
            a, b, x, y, x_alone = client.compute([alpha, beta, r1, r2, r1_alone], sync=True)
            workers = client.run(os.getpid)
        self.assertEqual(len(set(workers.values())), 2)
        self.assertNotIn(os.getpid(), workers.values())
        rows = [f"{kvadrel.shortest(p)}\t{kvadrel.shortest(q)}\t{kvadrel.shortest(s)}\t{kvadrel.shortest(t)}"
                for p, q, s, t in zip(a.ravel(), b.ravel(), x.ravel(), y.ravel())]
        self.assertEqual(rows, table[1:])
        self.assertEqual(bits(x_alone), bits(x))


class ReadmeDask(unittest.TestCase):
    """The README's Dask example, run as written: its Zarr store holds kvadrel-tab's table."""

    def test_the_example_writes_kvadrel_tabs_table(self):
        import re
        import tempfile

        import zarr

        with open(ARGS.readme, encoding="utf-8") as file:
            readme = file.read()
        code = re.search(r"<!-- the Dask example[^\n]*\n```python\n(.*?)```", readme, re.S).group(1)
        ranges = re.findall(r'kvadrel\.range\("([^"]+)"\)', code)
        with tempfile.TemporaryDirectory() as work:
            script = os.path.join(work, "example.py")
            with open(script, "w", encoding="utf-8") as file:
                file.write(code)
            done = subprocess.run([sys.executable, "-s", script], cwd=work, capture_output=True, text=True,
                                  timeout=240)
            self.assertEqual(done.returncode, 0, done.stderr)
            table = zarr.open(os.path.join(work, "kvadrel-table.zarr"), mode="r")[...]
        rows = subprocess.run([ARGS.tab, "-a", ranges[0], "-b", ranges[1]], capture_output=True, text=True,
                              check=True, timeout=240).stdout.splitlines()[1:]
        self.assertEqual(table.dtype, LD)
        self.assertEqual(table.shape[1] * table.shape[2], len(rows))
        written = ["\t".join(kvadrel.shortest(v) for v in values) for values in table.reshape(4, -1).T]
        self.assertEqual(written, rows)



def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--core-bits", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--tab", help="kvadrel-tab, for the cluster's rows")
    parser.add_argument("--readme", help="the README whose Dask example runs")
    ARGS = parser.parse_args()
    unittest.main(argv=[sys.argv[0], "-v", ARGS.case])


if __name__ == "__main__":
    main()
