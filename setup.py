"""Builds the extension module tavrin._tavrin with the project's CMake, for
the interpreter that runs pip, and puts it into the package with the two
shared libraries it links (found through its $ORIGIN run path) and the
bundled knowledge base (tavrin/data/). The metadata is in pyproject.toml.

TAVRIN_JOBS caps the build's parallel jobs; CMAKE_CXX_COMPILER_LAUNCHER
(ccache) is taken from the environment as CMake takes it.
"""

import glob
import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


class BuildWithCMake(build_ext):
    def build_extension(self, ext):
        package = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("TAVRIN_JOBS") or str(os.cpu_count() or 2)
        subprocess.run([
            "cmake", "-S", str(SOURCE), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DTAVRIN_BUILD_TESTS=OFF", "-DTAVRIN_BUILD_TOOLS=OFF",
            "-DTAVRIN_INSTALL=OFF", "-DTAVRIN_BUILD_PYTHON=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
            # The module and both libraries find each other in the package.
            "-DCMAKE_BUILD_WITH_INSTALL_RPATH=ON", "-DCMAKE_INSTALL_RPATH=$ORIGIN",
            "-DTAVRIN_PYTHON_DATA_DIR=data",
        ], check=True)
        subprocess.run(["cmake", "--build", str(build), "-j", jobs,
                        "--target", "_tavrin"], check=True)
        package.mkdir(parents=True, exist_ok=True)
        modules = glob.glob(str(build / "python" / "tavrin" / "_tavrin*.so"))
        # The libraries under the names the module asks for (their sonames).
        libraries = glob.glob(str(build / "**" / "libTavrin_*.so.[0-9]"),
                              recursive=True)
        if len(modules) != 1 or len(libraries) != 2:
            raise RuntimeError(f"the CMake build in {build} did not give one "
                               f"module and two libraries: {modules + libraries}")
        shutil.copy2(modules[0], self.get_ext_fullpath(ext.name))
        for library in libraries:
            shutil.copy2(library, package / os.path.basename(library))
        (package / "data").mkdir(exist_ok=True)
        shutil.copy2(SOURCE / "data" / "tavrin-sample.kb", package / "data")


setup(ext_modules=[Extension("tavrin._tavrin", sources=[])],
      # Not build/, which the README gives the CMake build.
      options={"build": {"build_base": "build-pip"}},
      cmdclass={"build_ext": BuildWithCMake})
