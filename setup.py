# SPDX-License-Identifier: MIT
"""The compiled part of the Python package, kvadrel._kvadrel, built by the project's CMake.

pyproject.toml holds the package's description; this adds what setuptools cannot say there: the
version from CMakeLists.txt, and a build_ext that runs CMake for the one target.
"""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def project_version():
    match = re.search(r"project\(Kvadrel VERSION (\d+\.\d+\.\d+)", (SOURCE / "CMakeLists.txt").read_text())
    if not match:
        sys.exit("setup.py: no version in CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        options = [
            "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DKVADREL_BUILD_PYTHON=ON",
            "-DKVADREL_BUILD_APP=OFF",
            "-DKVADREL_BUILD_TAB=OFF",
            "-DKVADREL_BUILD_TESTS=OFF",
            "-DKVADREL_BUILD_BENCH=OFF",
        ]
        try:  # pybind11 from a package index brings its CMake files along
            import pybind11

            options.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # Debian's pybind11-dev puts them where CMake looks anyway
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(self.parallel or os.cpu_count() or 1)
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), *options], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "kvadrel_python", "-j", jobs], check=True)
        built = list((build / "python" / "kvadrel").glob("_kvadrel.*.so"))
        if len(built) != 1:
            sys.exit(f"setup.py: expected one compiled module in {build}/python/kvadrel, found {built}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)
        if shutil.which("strip"):  # the build's debugging symbols are four fifths of the file
            subprocess.run(["strip", "--strip-unneeded", str(target)], check=True)


setup(
    version=project_version(),
    ext_modules=[Extension("kvadrel._kvadrel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # The project's own trees are build/ and build-*/; setuptools would take build/ too.
    options={"build": {"build_base": "build-python"}},
)
