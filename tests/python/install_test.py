#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The package as Python users install it, and as type checkers read it.

    install_test.py <case> --source <project folder> --build <build folder>

Install: `pip install --no-build-isolation` of a copy of the project into a fresh venv (with the
system's site packages, offline) imports and calculates, with the files `cmake --install` puts
down. Typing: mypy --strict and pyright (strict) read the installed package's stubs: a typed script
passes, calls the runtime refuses are refused.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

ARGS = None
PACKAGE_FILES = ["__init__.py", "__init__.pyi", "_kvadrel.cpython-311-x86_64-linux-gnu.so", "py.typed"]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=900, **kwargs)


def copy_of_the_project(into):
    """pip builds in the folder it is given; the project's own stays as it is."""
    skip = shutil.ignore_patterns(".git", "build", "build-*", "dist", "*.egg-info", "__pycache__")
    return shutil.copytree(ARGS.source, os.path.join(into, "source"), ignore=skip)


def package_files(folder):
    return sorted(f for f in os.listdir(folder) if f != "__pycache__")


class Install(unittest.TestCase):
    def test_pip_install_into_a_venv(self):
        with tempfile.TemporaryDirectory() as work:
            source = copy_of_the_project(work)
            venv = os.path.join(work, "venv")
            made = run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", venv])
            self.assertEqual(made.returncode, 0, made.stderr)
            python = os.path.join(venv, "bin", "python")
            environment = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
            environment.pop("PYTHONPATH", None)
            installed = run([python, "-m", "pip", "install", "--no-build-isolation", source], env=environment)
            self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
            used = run([python, "-s", "-c", textwrap.dedent("""
                import os, kvadrel
                print(os.path.dirname(kvadrel.__file__))
                print(kvadrel.__version__)
                print(kvadrel.calculate("3", "0"), kvadrel.shortest(kvadrel.r1(3, 0)))""")], env=environment, cwd=work)
            self.assertEqual(used.returncode, 0, used.stderr)
            folder, version, result = used.stdout.splitlines()
            self.assertTrue(folder.startswith(os.path.join(venv, "lib")), folder)
            self.assertEqual(version, ARGS.version)
            self.assertEqual(result, "('0,52255', '0,47639') 0.5225485554808780898")
            self.assertEqual(package_files(folder), PACKAGE_FILES)

            prefix = os.path.join(work, "prefix")
            done = run(["cmake", "--install", ARGS.build, "--prefix", prefix, "--component", "python"])
            self.assertEqual(done.returncode, 0, done.stderr)
            site = os.path.join(prefix, "lib", "python3.11", "site-packages", "kvadrel")
            self.assertEqual(package_files(site), PACKAGE_FILES)
            self.assertEqual(sorted(os.listdir(prefix)), ["lib"])


GOOD = """
from typing import assert_type

import numpy as np
import numpy.typing as npt

import kvadrel

values: npt.NDArray[np.float64] = np.linspace(0, 1, 3)
anything = np.array([1.0, 2.0])  # NDArray[Any], as numpy's own functions type it
Values = npt.NDArray[np.longdouble]
assert_type(kvadrel.r1(3, 0), np.longdouble)
assert_type(kvadrel.r1(np.float32(3), np.longdouble(0)), np.longdouble)
assert_type(kvadrel.r1(values, 0), Values)
assert_type(kvadrel.r1(anything, 0.0), Values)
assert_type(kvadrel.r2_exact([1.0, 2.0], values), Values)
assert_type(kvadrel.r1(values, 0, out=np.empty(3, np.longdouble), dtype=np.longdouble), Values)
assert_type(kvadrel.rms(values, values), tuple[Values, Values])
assert_type(kvadrel.rms(anything, 0.0, out=(np.empty(2), np.empty(2))), tuple[Values, Values])
assert_type(kvadrel.rms_exact(1.5, np.float32(2)), tuple[np.longdouble, np.longdouble])
assert_type(kvadrel.r1.outer(values, values), Values)
assert_type(kvadrel.rms.outer(anything, values), tuple[Values, Values])
assert_type(kvadrel.r1.reduce(values, axis=None), np.longdouble)
assert_type(kvadrel.r1.accumulate(values), Values)
assert_type(kvadrel.r1.reduceat(values, [0, 2]), Values)
assert_type(kvadrel.r1.at(values, [0, 1], 0.5), None)
assert_type(kvadrel.parse_number("0.1"), np.longdouble)
assert_type(kvadrel.range("0:1/3"), Values)
assert_type(kvadrel.get_threads(), int)
with kvadrel.threads(2):
    kvadrel.set_threads(0)
ufunc: np.ufunc = kvadrel.r1


def grid(a: npt.NDArray[np.float64], b: npt.NDArray[np.float64]) -> npt.NDArray[np.longdouble]:
    return kvadrel.r1.outer(a, b)  # the README's grid
"""

# Each a call the runtime refuses.
BAD = [
    'kvadrel.r1("0.1", 0)',
    "kvadrel.r1(1j, 0)",
    "kvadrel.rms(0, [1j])",
    "kvadrel.r1_exact(0, [[1.0], ['a']])",
    'kvadrel.set_threads("2")',
    'kvadrel.shortest("3")',
    "kvadrel.r1(1, 2, threads=2)",
    "kvadrel.rms(1, 2, out=None, threads=2)",
    "kvadrel.rms(values, values, out=np.empty(3))",
    "kvadrel.r1(values, 0, out=(np.empty(3), np.empty(3)))",
    "kvadrel.r1(values, 0, dtype=np.complex128)",
    "kvadrel.rms_exact(values, 0, dtype=np.complex64)",
    "kvadrel.rms.reduce(values)",
    "kvadrel.rms.at(values, [0], 1.0)",
]
BAD_PRELUDE = ["import numpy as np", "import kvadrel", "values = np.linspace(0, 1, 3)"]


class Typing(unittest.TestCase):
    """The installed package's stubs, read by mypy --strict and, where CMake found it, pyright."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        # Installed: mypy takes a package from the path only with its py.typed marker.
        prefix = os.path.join(self.work.name, "prefix")
        done = run(["cmake", "--install", ARGS.build, "--prefix", prefix, "--component", "python"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.site = os.path.join(prefix, "lib", "python3.11", "site-packages")

    def write(self, text):
        script = os.path.join(self.work.name, "script.py")
        with open(script, "w", encoding="utf-8") as file:
            file.write(text)
        return script

    def mypy(self, text):
        environment = dict(os.environ, PYTHONPATH=self.site, MYPY_CACHE_DIR=os.path.join(self.work.name, "cache"))
        done = run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary", self.write(text)],
                   env=environment, cwd=self.work.name)
        return done, [line for line in done.stdout.splitlines() if ": error: " in line]

    def pyright(self, text):
        with open(os.path.join(self.work.name, "pyrightconfig.json"), "w", encoding="utf-8") as file:
            json.dump({"typeCheckingMode": "strict", "pythonVersion": "3.11", "extraPaths": [self.site]}, file)
        done = run([ARGS.pyright, "--pythonpath", sys.executable, self.write(text)], cwd=self.work.name)
        errors = [re.sub(r"^\s*\S*?script\.py:", "script.py:", line) for line in done.stdout.splitlines()
                  if " - error: " in line and "script.py:" in line]
        return done, errors

    def check(self, checker):
        done, errors = checker(GOOD)
        self.assertEqual((done.returncode, errors), (0, []), done.stdout + done.stderr)
        # Each in a function of its own: after a call typed NoReturn, the checkers read no further.
        cases = [f"def case_{number}() -> None: {line}" for number, line in enumerate(BAD)]
        done, errors = checker("\n".join(BAD_PRELUDE + cases) + "\n")
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        lines = set()
        for error in errors:
            lines.add(int(re.match(r"script\.py:(\d+)", error).group(1)))
        for number, line in enumerate(BAD, start=len(BAD_PRELUDE) + 1):
            with self.subTest(line=line):
                self.assertIn(number, lines, done.stdout)
        self.assertLessEqual(lines, set(range(len(BAD_PRELUDE) + 1, len(BAD_PRELUDE) + len(BAD) + 1)), done.stdout)

    def test_mypy(self):
        self.check(self.mypy)

    def test_pyright(self):
        if not ARGS.pyright:
            self.skipTest("no pyright: see the README")
        self.check(self.pyright)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--pyright", help="pyright, for the stubs")
    ARGS = parser.parse_args()
    unittest.main(argv=[sys.argv[0], "-v", ARGS.case])


if __name__ == "__main__":
    main()
