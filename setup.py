"""Builds the compiled core `_dravone` with CMake for `pip install .` and `pip wheel .`.

The CMake build is the development build, build/ in the source folder (or $BUILD_DIR), through
ccache when it is installed: after ./scripts/build.sh, installing only copies the module.
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    """Configures the project with CMake and builds only the `_dravone` target."""

    def build_extension(self, ext: Extension) -> None:
        build = Path(os.environ.get("BUILD_DIR", ROOT / "build"))
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), f"-DPython_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        env = dict(os.environ)
        if shutil.which("ccache"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
            env["CCACHE_BASEDIR"] = str(ROOT)
        if not (build / "CMakeCache.txt").exists():
            subprocess.run(configure, check=True, env=env)
        subprocess.run(["cmake", "--build", str(build), "--target", "_dravone", "--parallel", str(os.cpu_count() or 1)],
                       check=True, env=env)
        built = next(build.glob("_dravone*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    ext_modules=[Extension("_dravone", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build/setuptools"}},
)
