#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python module kvadrel as a notebook uses it.

    kvadrel_module_test.py <case> --core-bits <kvadrel_core_bits> --version <version>

<case> is one of the classes below. Values are compared by their 10 value bytes: numpy pads the
80-bit format to 16 bytes, and the padding is whatever memory held.
"""
import argparse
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


def bits(values):
    """Each value's sign-and-exponent:significand, as the core's helper writes it."""
    raw = np.ascontiguousarray(values, dtype=LD).reshape(-1).view(np.uint8).reshape(-1, 16)
    return [f"{int.from_bytes(row[8:10], 'little'):04x}:{int.from_bytes(row[0:8], 'little'):016x}" for row in raw]


def from_bits(sign_exponent, significand):
    raw = np.zeros(16, dtype=np.uint8)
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
        for threads in (1, 4, 0):
            with self.subTest(threads=threads), warnings.catch_warnings():
                warnings.simplefilter("ignore", RuntimeWarning)
                got = {
                    "r1": [bits(kvadrel.r1(alphas, betas, threads=threads))],
                    "r2": [bits(kvadrel.r2(alphas, betas, threads=threads))],
                    "rms": [bits(v) for v in kvadrel.rms(alphas, betas, threads=threads)],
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
        for threads in (1, 4, 0):
            with self.subTest(threads=threads), warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always", RuntimeWarning)
                columns = [bits(kvadrel.r1_exact(alphas, betas, threads=threads)),
                           bits(kvadrel.r2_exact(alphas, betas, threads=threads))]
                both = [bits(v) for v in kvadrel.rms_exact(alphas, betas, threads=threads)]
                self.assertEqual([str(w.message) for w in caught],
                                 ["Floating point overflow for 3 of 605 pairs; their results are NaN"] * 3)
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
                with self.assertRaisesRegex(OverflowError, "^Floating point overflow$"):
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
        r1, r2 = kvadrel.rms(alphas, betas, threads=3)
        self.assertEqual(r1.shape, (4, 2, 3))
        for i, j, k in np.ndindex(r1.shape):
            self.assertEqual(bits(r1[i, j, k]), bits(kvadrel.r1(alphas[i, j, k], betas[0, j, 0])))
            self.assertEqual(bits(r2[i, j, k]), bits(kvadrel.r2(alphas[i, j, k], betas[0, j, 0])))

    def test_refused_arguments(self):
        cases = [
            (([1, 2, 3], [1, 2]), {}, ValueError),  # shapes that do not broadcast
            (("0.1", 0), {}, TypeError),  # a text, which numpy would read its own way
            ((1 + 2j, 0), {}, TypeError),
            ((1, 2), {"threads": -1}, ValueError),
        ]
        for args, kwargs, error in cases:
            with self.subTest(args=args, kwargs=kwargs), self.assertRaises(error):
                kvadrel.r1(*args, **kwargs)
        with self.assertRaisesRegex(TypeError, "parse_number"):
            kvadrel.rms(0, ["1"])

    def test_overflow_is_nan_with_a_warning_in_an_array_and_an_error_for_scalars(self):
        big = kvadrel.parse_number("1.1e4932")
        with self.assertWarnsRegex(RuntimeWarning, "Floating point overflow for 1 of 3 pairs"):
            r1, r2 = kvadrel.rms([big, 0, 3], [big, 0, 0])
        self.assertTrue(np.isnan(r1[0]) and np.isnan(r2[0]))
        self.assertEqual(kvadrel.format_result(r1[2]), "0.52255")
        for function in (kvadrel.r1, kvadrel.r2, kvadrel.rms):
            with self.subTest(function=function.__name__):
                with self.assertRaisesRegex(OverflowError, "^Floating point overflow$"):
                    function(big, big)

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
            kvadrel.r1(alphas, 0, threads=1)
            duration.append(time.monotonic() - start)
            done.set()

        worker = threading.Thread(target=compute)
        ticks = 0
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
            for name, source in sources.items():
                with self.subTest(threads=threads, source=name):
                    before = os_threads()
                    timer = threading.Timer(0.3, source)
                    start = time.monotonic()
                    timer.start()
                    with self.assertRaises(KeyboardInterrupt):
                        kvadrel.rms(alphas, 0, threads=threads)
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
        names = ["r1", "r2", "rms", "r1_exact", "r2_exact", "rms_exact", "parse_number", "format_result", "shortest", "calculate", "range"]
        for name in names:
            with self.subTest(name=name):
                doc = getattr(kvadrel, name).__doc__
                self.assertTrue(doc.startswith(name + "("), doc)
        stubs = os.path.join(os.path.dirname(kvadrel.__file__), "kvadrel.pyi")
        with open(stubs, encoding="utf-8") as file:
            text = file.read()
        for name in names:
            self.assertIn(f"def {name}(", text)
        compile(text, stubs, "exec")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--core-bits", required=True)
    parser.add_argument("--version", required=True)
    ARGS = parser.parse_args()
    unittest.main(argv=[sys.argv[0], "-v", ARGS.case])


if __name__ == "__main__":
    main()
