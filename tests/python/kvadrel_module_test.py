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
            with kvadrel.threads(1):  # this thread's own setting
                kvadrel.r1(alphas, 0)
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
        # Holding the GIL, the call would leave this thread no tick at all; a share of the ticks
        # a free thread makes would hang on how soon a busy machine wakes a sleeper.
        self.assertGreaterEqual(ticks, 10, f"{ticks} ticks in {duration[0]:.2f} s")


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

    # Each call would take a minute or more; numpy calls the loop once per run of where='s True
    # values, once per index of at and np.vectorize once per element.
    LONG = 400000

    @classmethod
    def paths(cls):
        a = np.linspace(0, 10, cls.LONG)
        scattered = np.random.default_rng(5).random(cls.LONG) < 0.5
        return {
            "call": lambda: kvadrel.rms(a.astype(LD), 0),
            "buffered cast": lambda: kvadrel.rms(a, 0),
            "where": lambda: kvadrel.r1(a, 0.3, where=scattered, out=np.zeros(cls.LONG, LD)),
            "at": lambda: kvadrel.r1.at(np.zeros(50, LD), np.arange(cls.LONG) % 50, a),
            "reduce": lambda: kvadrel.r1.reduce(a.astype(LD)),
            "accumulate": lambda: kvadrel.r1.accumulate(a),
            "outer": lambda: kvadrel.r1.outer(a[:2000], a[:2000]),
            "vectorize": lambda: np.vectorize(kvadrel.r1)(a[:100000], 0.3),
        }

    def interrupt_when_computing(self, call, threads=None, note=None, computing=None):
        """Sends SIGINT once `computing` of the threads that call (all of them unless said) have
        computed for a while; the seconds from the signal to KeyboardInterrupt."""
        stats = [f"/proc/self/task/{t.native_id}/stat" for t in threads or [threading.main_thread()]]
        computing = len(stats) if computing is None else computing
        sent = []

        def cpu_ticks(stat):
            try:
                with open(stat, encoding="ascii") as file:
                    return int(file.read().rsplit(")", 1)[1].split()[11])
            except FileNotFoundError:  # the thread has ended: nothing to wait for
                return 1 << 40

        def send():
            start = [cpu_ticks(stat) for stat in stats]
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline and \
                    sum(cpu_ticks(stat) - ticks >= 20 for stat, ticks in zip(stats, start)) < computing:  # 0.2 s
                time.sleep(0.01)
            sent.append(time.monotonic())
            signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

        sender = threading.Thread(target=send)
        sender.start()
        try:
            with self.assertRaises(KeyboardInterrupt, msg=note):
                call()
            return time.monotonic() - sent[0]
        finally:
            sender.join()

    def test_every_method_and_path_stops_at_ctrl_c(self):
        # The promise is a tenth of a second (make bench measures it); here a deadline that a busy
        # machine keeps.
        for name, call in self.paths().items():
            for threads in (1, 0):
                with self.subTest(path=name, threads=threads), kvadrel.threads(threads):
                    before = os_threads()
                    self.assertLess(self.interrupt_when_computing(call), 2.0)
                    self.assertEqual(os_threads(), before)

    def test_ctrl_c_stops_the_calls_of_other_threads(self):
        # Python tells only the main thread of a signal; the module stops the others itself.
        a = np.linspace(0, 10, self.LONG, dtype=LD)
        outcomes = []
        started = threading.Barrier(5)

        def work(threads):
            started.wait()
            try:
                with kvadrel.threads(threads):
                    kvadrel.rms(a, 0)
                outcomes.append(f"finished on {threads} threads at {time.monotonic():.2f}")
            except KeyboardInterrupt:
                outcomes.append("interrupted")
            except BaseException as error:  # noqa: BLE001: shown in the failure
                outcomes.append(repr(error))

        # None could end its call within minutes: at most 3 threads on 400000 pairs.
        workers = [threading.Thread(target=work, args=(n,)) for n in (1, 2, 3, 1)]
        for worker in workers:
            worker.start()
        started.wait()

        def main_waits():
            while any(w.is_alive() for w in workers):
                time.sleep(0.01)

        # The process's one budget of threads lets only as many callers compute as it has
        # processors; the others wait inside their calls, where the stop must reach them too.
        computing = min(len(workers), len(os.sched_getaffinity(0)))
        self.assertLess(self.interrupt_when_computing(main_waits, workers, note=outcomes, computing=computing),
                        2.0, outcomes)
        deadline = time.monotonic() + 10
        for worker in workers:
            worker.join(max(0, deadline - time.monotonic()))
        self.assertEqual(outcomes, ["interrupted"] * 4)
        self.assertEqual(threading.active_count(), 1)
        # A joined Python thread's system thread ends a moment after its join() returns.
        deadline = time.monotonic() + 10
        while os_threads() > 1 and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(os_threads(), 1)
        # The next call is not stopped by the Ctrl-C before it.
        self.assertEqual(bits(kvadrel.r1([3], 0)), bits([kvadrel.r1(3, 0)]))

    def test_ctrl_c_under_dasks_threaded_scheduler_leaves_no_thread_working(self):
        # The main thread waits in Dask's queue; the pool's threads each run a call of their own.
        code = """
import os, signal, threading, time
import dask.array as da, numpy as np, kvadrel
def busy_threads():
    count = 0
    for task in os.listdir("/proc/self/task"):
        try:
            with open(f"/proc/self/task/{task}/stat") as file:
                count += file.read().rsplit(")", 1)[1].split()[0] == "R"
        except FileNotFoundError:  # a thread that has ended
            pass
    return count
def send():
    start, deadline = sum(os.times()[:2]), time.monotonic() + 120
    while sum(os.times()[:2]) - start < 2.0 and time.monotonic() < deadline:  # the pool at work
        time.sleep(0.01)
    signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)
# Each task some seconds of work on one thread.
lazy = kvadrel.r1(da.from_array(np.linspace(0, 10, 1000000), chunks=20000), 0.3)
threading.Thread(target=send).start()
try:
    lazy.compute(scheduler="threads")
    print("finished")
except KeyboardInterrupt:
    stopped, quiet = time.monotonic(), 0
    while quiet < 10 and time.monotonic() < stopped + 60:  # ten looks in a row, this thread alone
        quiet = quiet + 1 if busy_threads() <= 1 else 0
        time.sleep(0.01)
    print(round(time.monotonic() - stopped, 2))
"""
        done = run_python(code)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertLess(float(done.stdout), 3.0, "seconds from Ctrl-C until no thread computes")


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
                for recipe in ("r1(a[:, None], b[None, :])", "apply_gufunc(rms", 'dask="parallelized"'):
                    self.assertIn(recipe, ufunc.__doc__)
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


def reference(ufunc):
    """numpy's own object loop over the scalar calls: numpy's rules for every method, the core's
    bits for every element (a scalar call is the core's, as Bits shows)."""
    if ufunc.nout == 1:
        return np.frompyfunc(lambda a, b: ufunc(LD(a), LD(b)), 2, 1)
    return np.frompyfunc(lambda a, b: ufunc(LD(a), LD(b)), 2, 2)


def method_cases():
    """Every method on sizes either side of numpy's 500-element GIL threshold, with dtypes, where=
    and out=: (name, size, dtype, method, arguments, keywords). 10^5 only where numpy changes its
    path with the size (the call, reduce, accumulate); the rest are quadratic or per element."""
    cases = []
    for size in (0, 1, 499, 500, 501, 10**5):
        for dtype in (np.float64, np.float32, LD, np.int64):
            if size == 10**5 and dtype not in (np.float64, LD):
                continue
            a = (np.arange(size) % 97 * 0.125 - 3).astype(dtype)
            mask = np.arange(size) % 3 != 1
            b = np.array(0.75, dtype)
            cases.append((size, dtype, "__call__", (a, b), {}))
            cases.append((size, dtype, "__call__", (a, b), {"where": mask, "out": np.zeros(size, LD)}))
            cases.append((size, dtype, "__call__", (a, a[::-1]), {"out": np.empty(size, np.float64)}))
            cases.append((size, dtype, "reduce", (a,), {}))
            cases.append((size, dtype, "reduce", (a,), {"where": mask, "initial": 1}))
            if dtype is np.float32:
                cases.append((size, dtype, "reduce", (a,), {"dtype": LD}))
            cases.append((size, dtype, "accumulate", (a,), {}))
            cases.append((size, dtype, "accumulate", (a,), {"out": np.empty(size, LD)}))
            if size == 10**5:
                continue
            square = int(np.sqrt(size))
            cases.append((size, dtype, "reduce", (a[: square * square].reshape(square, square),), {"axis": 0}))
            cases.append((size, dtype, "reduce", (a[: square * square].reshape(square, square),), {"axis": 1}))
            cases.append((size, dtype, "reduceat", (a, np.arange(0, size, 7)), {}))
            cases.append((size, dtype, "outer", (a[:60], a[:9]), {}))
            cases.append((size, dtype, "at", (a.copy(), np.arange(size) % max(1, size // 3), b), {}))
    return cases


class Methods(unittest.TestCase):
    """One table against numpy's own ufuncs, np.hypot for one output and np.divmod for two: every
    method accepts and refuses as theirs do, never crashes, and gives the core's bits, on one
    thread and on all. What differs on purpose: the results are numpy.longdouble whatever comes
    in (hypot's are the inputs' type); and R1 has no identity, so a reduction of nothing, or one
    with where= and no initial=, is refused as np.arctan2 refuses it (hypot's identity is 0)."""

    def run_method(self, ufunc, method, arguments, keywords):
        try:
            result = getattr(ufunc, method)(*arguments, **keywords)
        except Exception as error:  # noqa: BLE001: the kind is what is compared
            return type(error)
        if method == "at":
            return arguments[0]
        return result

    def check_case(self, ours, theirs, exact_reference, size, dtype, method, arguments, keywords):
        copy = lambda: tuple(x.copy() if isinstance(x, np.ndarray) else x for x in arguments)  # noqa: E731
        fresh = lambda: {k: (tuple(o.copy() for o in v) if isinstance(v, tuple) else v.copy()) if k == "out" else v
                         for k, v in keywords.items()}  # noqa: E731
        with np.errstate(all="ignore"):  # divmod by zero
            numpys = self.run_method(theirs, method, copy(), fresh())
        if method == "reduce" and "initial" not in keywords and ours.identity is None and np.size(arguments[0]) == 0:
            numpys = self.run_method(np.arctan2, method, copy(), fresh())
        expected = self.run_method(exact_reference, method, copy(), {k: v for k, v in keywords.items() if k != "out"})
        for threads in (1, 0):
            with self.subTest(size=size, dtype=dtype.__name__, method=method, keywords=sorted(keywords),
                              threads=threads), kvadrel.threads(threads):
                got = self.run_method(ours, method, copy(), fresh())
                if isinstance(numpys, type):
                    self.assertIsInstance(got, type, f"numpy refuses with {numpys.__name__}")
                    self.assertTrue(issubclass(got, numpys) or issubclass(numpys, got), (got, numpys))
                    continue
                self.assertNotIsInstance(got, type, f"numpy accepts, kvadrel raised {got}")
                for mine, numpy_result, wanted in zip(*[r if isinstance(r, tuple) else (r,)
                                                         for r in (got, numpys, expected)]):
                    self.assertEqual(np.shape(mine), np.shape(numpy_result))
                    wanted = np.asarray(wanted).astype(LD)
                    if "where" in keywords and method == "__call__":
                        wanted = np.where(keywords["where"], wanted, 0)
                    if "out" in keywords or method == "at":
                        wanted = wanted.astype(np.asarray(mine).dtype)
                        self.assertEqual(np.asarray(mine).dtype, np.asarray(numpy_result).dtype)
                    else:
                        self.assertEqual(np.asarray(mine).dtype, LD)
                    self.assertEqual(np.asarray(mine).tobytes() if np.asarray(mine).dtype != LD else bits(mine),
                                     wanted.tobytes() if wanted.dtype != LD else bits(wanted))

    def test_one_output_against_hypot(self):
        exact = reference(kvadrel.r1_exact)
        for case in method_cases():
            self.check_case(kvadrel.r1_exact, np.hypot, exact, *case)

    def test_two_outputs_against_divmod(self):
        exact = reference(kvadrel.rms_exact)
        for size, dtype, method, arguments, keywords in method_cases():
            if "out" in keywords:
                keywords = dict(keywords, out=(keywords["out"], keywords["out"].copy()))
            self.check_case(kvadrel.rms_exact, np.divmod, exact, size, dtype, method, arguments, keywords)

    def test_the_legacy_rule_reduces_in_order(self):
        # The legacy rule's loop is the same one; a reduction of 501 crashed Python.
        a = np.linspace(0.5, 3, 501, dtype=LD)
        for threads in (1, 0):
            with self.subTest(threads=threads), kvadrel.threads(threads):
                self.assertEqual(bits(kvadrel.r1.reduce(a)), bits(reference(kvadrel.r1).reduce(a)))
                self.assertEqual(bits(kvadrel.r2.reduce(a.astype(np.float32))),
                                 bits(reference(kvadrel.r2).reduce(a.astype(np.float32))))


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

    def test_pandas_nullable_values_and_index_keep_their_bits(self):
        import pandas as pd

        plain = np.array([1.0, np.nan, 3.0], dtype=LD)
        cases = [
            ("Float64", pd.Series([1.0, None, 3.0], dtype="Float64", index=list("abc"), name="alpha"), plain),
            ("Int64", pd.Series([1, None, 3], dtype="Int64", index=list("abc"), name="alpha"), plain),
            ("boolean", pd.Series([True, None, True], dtype="boolean", index=list("abc"), name="alpha"),
             np.array([1, np.nan, 1], dtype=LD)),
        ]
        for name, series, values in cases:
            with self.subTest(dtype=name):
                result = kvadrel.r1(series, 0.3)
                self.assertIsInstance(result, pd.Series)
                self.assertEqual((result.dtype, list(result.index), result.name), (LD, list("abc"), "alpha"))
                self.assertEqual(bits(result.to_numpy()), bits(kvadrel.r1(values, 0.3)))
                self.assertEqual(list(result.isna()), [False, True, False])
                r1, r2 = kvadrel.rms(series, 0.3)
                self.assertEqual(bits(r2.to_numpy()), bits(kvadrel.r2(values, 0.3)))
                array = kvadrel.r1(series.array, 0.3)  # pd.array(...)
                self.assertIsInstance(array, np.ndarray)
                self.assertEqual(bits(array), bits(kvadrel.r1(values, 0.3)))
                repr(array)
        for index in (pd.Index([1.0, 2.0]), pd.Index([1, 2]), pd.RangeIndex(3)):
            with self.subTest(index=type(index).__name__), self.assertRaisesRegex(TypeError, r"index\.to_numpy\(\)"):
                kvadrel.r1(index, 0.3)
        self.assertEqual(bits(kvadrel.r1(pd.Index([1.0, 2.0]).to_numpy(), 0.3)), bits(kvadrel.r1([1.0, 2.0], 0.3)))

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

    def test_dask_recipes_for_outer_and_two_outputs(self):
        # Dask 2022.12 hands outer, and a ufunc of two outputs, only to the ufuncs it knows by
        # name: the README's and the docstrings' recipes, lazy, with the same bits.
        import dask.array as da
        import xarray as xr

        a, b = grid_values()
        lazy_a, lazy_b = da.from_array(a, chunks=2), da.from_array(b, chunks=3)
        with self.assertRaisesRegex(TypeError, "NotImplemented"):
            kvadrel.r1.outer(lazy_a, lazy_b)
        outer = kvadrel.r1(lazy_a[:, np.newaxis], lazy_b[np.newaxis, :])
        self.assertIsInstance(outer, da.Array)
        self.assertEqual(bits(outer.compute()), bits(kvadrel.r1.outer(a, b)))
        r1, r2 = da.apply_gufunc(kvadrel.rms, "(),()->(),()", lazy_a[:, np.newaxis], lazy_b[np.newaxis, :],
                                 output_dtypes=(LD, LD))
        self.assertIsInstance(r2, da.Array)
        plain = kvadrel.rms.outer(a, b)
        self.assertEqual(bits(r1.compute()) + bits(r2.compute()), bits(plain[0]) + bits(plain[1]))
        alpha, beta = xr.DataArray(lazy_a, dims="alpha"), xr.DataArray(lazy_b, dims="beta")
        with self.assertRaisesRegex(TypeError, "NotImplemented"):
            kvadrel.rms(alpha, beta)
        r1, r2 = xr.apply_ufunc(kvadrel.rms, alpha, beta, dask="parallelized", output_core_dims=[[], []],
                                output_dtypes=[LD, LD])
        self.assertIsInstance(r1.data, da.Array)
        self.assertEqual(r1.dims, ("alpha", "beta"))
        self.assertEqual(bits(r1.values) + bits(r2.values), bits(plain[0]) + bits(plain[1]))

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
        for bad, error in ((-1, ValueError), ("2", TypeError), (1.5, TypeError), (2**63, OverflowError)):
            for call in (kvadrel.set_threads, lambda n: kvadrel.threads(n).__enter__()):
                with self.subTest(bad=bad), self.assertRaises(error) as raised:
                    call(bad)
                if error is OverflowError:  # it names the limit
                    self.assertIn("2**63 - 1", str(raised.exception))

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

    def test_overlapping_blocks_in_threads_leave_nothing_behind(self):
        processors = len(os.sched_getaffinity(0))
        entered, leave = threading.Barrier(3), [threading.Event() for _ in range(3)]
        seen = {}

        def block(index, count):
            with kvadrel.threads(count):
                entered.wait()
                seen[index] = kvadrel.get_threads()
                leave[index].wait()
            seen[index, "after"] = kvadrel.get_threads()

        workers = [threading.Thread(target=block, args=(i, n)) for i, n in enumerate((1, 2, 3))]
        for worker in workers:
            worker.start()
        for index in (1, 0, 2):  # left in another order than entered
            leave[index].set()
            workers[index].join()
        self.assertEqual([seen[i] for i in range(3)], [min(n, processors) for n in (1, 2, 3)])
        self.assertEqual([seen[i, "after"] for i in range(3)], [processors] * 3)
        self.assertEqual((kvadrel._kvadrel._thread_setting(), kvadrel.get_threads()), (0, processors))
        # set_threads() is the process's: a block overrides it only in its context.
        with kvadrel.threads(1):
            kvadrel.set_threads(2)
            self.assertEqual(kvadrel.get_threads(), 1)
        self.assertEqual(kvadrel.get_threads(), min(2, processors))
        kvadrel.set_threads(0)

    def test_the_environment_sets_the_start_as_dask_workers_do(self):
        cases = [({"OMP_NUM_THREADS": "1"}, 1), ({"OMP_NUM_THREADS": "2,1"}, 2), ({"OMP_NUM_THREADS": "x"}, 0),
                 ({"KVADREL_NUM_THREADS": "3", "OMP_NUM_THREADS": "1"}, 3), ({}, 0)]
        for variables, setting in cases:
            with self.subTest(variables=variables):
                environment = {k: v for k, v in os.environ.items() if k not in ("OMP_NUM_THREADS", "KVADREL_NUM_THREADS")}
                done = run_python("import kvadrel; print(kvadrel._kvadrel._thread_setting())",
                                  env=dict(environment, **variables))
                self.assertEqual((done.returncode, done.stdout.strip()), (0, str(setting)), done.stderr)

    def test_one_budget_for_the_process(self):
        # However many threads call, no more compute at once than the processors; counted in a
        # child on at most four of them, beside the threads that were there before the calls.
        code = """
import os, threading, time, numpy as np, kvadrel
import dask, dask.array as da
most, done = 0, threading.Event()
def count():
    global most
    while not done.is_set():
        most = max(most, len(os.listdir("/proc/self/task"))); time.sleep(0.001)
def peak(work):
    global most
    most, baseline = 0, len(os.listdir("/proc/self/task")) + 1
    done.clear(); watcher = threading.Thread(target=count); watcher.start()
    work(); done.set(); watcher.join()
    return most - baseline
x = np.linspace(0, 10, 8000)
callers = [threading.Thread(target=kvadrel.r1, args=(x[:2000], 0.3)) for _ in range(8)]
def eight():
    for c in callers: c.start()
    for c in callers: c.join()
import dask.system
with dask.config.set(scheduler="threads"):
    # Dask's pool starts its threads as tasks come; these tasks wait for each other until it has all.
    together = threading.Barrier(dask.system.CPU_COUNT)
    dask.compute(*[dask.delayed(together.wait)(60) for _ in range(dask.system.CPU_COUNT)])
    lazy = kvadrel.r1(da.from_array(x, chunks=1000), 0.3)
    print(peak(eight) - 8, peak(lazy.compute), len(os.sched_getaffinity(0)))
"""
        cpus = sorted(os.sched_getaffinity(0))[:4]
        done = run_python(code, preexec_fn=lambda: os.sched_setaffinity(0, cpus))
        self.assertEqual(done.returncode, 0, done.stderr)
        eight, dask_threads, processors = map(int, done.stdout.split())
        self.assertEqual(processors, len(cpus))
        self.assertLessEqual(eight, processors - 1, "helpers beside eight calling threads")
        self.assertLessEqual(dask_threads, processors - 1, "helpers beside Dask's own threads")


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
            # Dask's worker processes set OMP_NUM_THREADS=1, and kvadrel starts from it.
            settings = client.run(lambda: kvadrel._kvadrel._thread_setting())
        self.assertEqual(list(settings.values()), [1, 1])
        self.assertEqual(len(set(workers.values())), 2)
        self.assertNotIn(os.getpid(), workers.values())
        rows = [f"{kvadrel.shortest(p)}\t{kvadrel.shortest(q)}\t{kvadrel.shortest(s)}\t{kvadrel.shortest(t)}"
                for p, q, s, t in zip(a.ravel(), b.ravel(), x.ravel(), y.ravel())]
        self.assertEqual(rows, table[1:])
        self.assertEqual(bits(x_alone), bits(x))


class ReadmeDask(unittest.TestCase):
    """The README's Dask example, run as written: its Zarr store holds kvadrel-tab's table."""

    def test_the_grid_example_prints_what_it_says(self):
        import re

        with open(ARGS.readme, encoding="utf-8") as file:
            readme = file.read()
        code = re.search(r"A table of R1 over a grid.*?```python\n(.*?)```", readme, re.S).group(1)
        quoted = re.search(r"<!-- the grid example's first lines[^\n]*\n```\n(.*?)```", readme, re.S).group(1)
        done = subprocess.run([sys.executable, "-s", "-c", code], capture_output=True, text=True, timeout=240)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith(quoted), done.stdout)
        table = subprocess.run([ARGS.tab, "-a", "0:2/5", "-b", "0", "-b", "0.3"], capture_output=True, text=True,
                               check=True, timeout=240).stdout.splitlines()[1:]
        self.assertEqual(done.stdout.splitlines(), ["\t".join(row.split("\t")[:3]) for row in table])

    def test_the_masked_array_recipe_keeps_the_mask_and_computes_only_the_shown(self):
        import re

        with open(ARGS.readme, encoding="utf-8") as file:
            readme = file.read()
        code = re.search(r"<!-- the masked-array recipe[^\n]*\n```python\n(.*?)```", readme, re.S).group(1)
        # The hidden values overflow, and would warn, were they computed.
        a = np.ma.array([3.0, np.inf, 5.0, 7.0], mask=[False, True, False, False])
        b = np.ma.array([[0.0], [np.inf]], mask=[[False], [True]])
        space = {"np": np, "kvadrel": kvadrel, "a": a, "b": b}
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            exec(code, space)  # noqa: S102: the README's own lines
        r1 = space["r1"]
        self.assertEqual(r1.shape, (2, 4))
        self.assertEqual(r1.mask.tolist(), [[False, True, False, False], [True] * 4])
        self.assertEqual(bits(r1[0, [0, 2, 3]].data), bits(kvadrel.r1([3.0, 5.0, 7.0], 0.0)))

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
