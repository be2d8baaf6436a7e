"""Where the binding finds the shared library: EXPERIMENTATION_LIBRARY, then
beside the package, then the loader path."""

import os
import shutil
import subprocess
import sys

import pytest

import experimentation

PACKAGE = os.path.dirname(experimentation.__file__)
LIBRARY = os.environ["EXPERIMENTATION_LIBRARY"]
PROBE = "import experimentation; print(experimentation.library_version())"


def run(package_parent, library_variable):
    environment = dict(os.environ, PYTHONPATH=str(package_parent))
    environment.pop("LD_LIBRARY_PATH", None)
    if library_variable is None:
        environment.pop("EXPERIMENTATION_LIBRARY")
    else:
        environment["EXPERIMENTATION_LIBRARY"] = library_variable
    return subprocess.run([sys.executable, "-c", PROBE], env=environment,
                          capture_output=True, text=True)


def test_the_variable_then_beside_the_package(tmp_path):
    shutil.copytree(PACKAGE, tmp_path / "experimentation",
                    ignore=shutil.ignore_patterns("__pycache__"))
    assert run(tmp_path, LIBRARY).stdout.strip() == \
        experimentation.library_version()

    shutil.copy(LIBRARY,
                tmp_path / "experimentation" / "libexperimentation.so.0")
    found = run(tmp_path, None)
    assert found.returncode == 0, found.stderr
    assert found.stdout.strip() == experimentation.library_version()


def installed_on_the_loader_path():
    # In a process of its own: here the library may be loaded already, and
    # the loader would answer with it by its name.
    environment = dict(os.environ)
    environment.pop("LD_LIBRARY_PATH", None)
    probe = "import ctypes; ctypes.CDLL('libexperimentation.so.0')"
    return subprocess.run([sys.executable, "-c", probe], env=environment,
                          capture_output=True).returncode == 0


@pytest.mark.skipif(installed_on_the_loader_path(),
                    reason="the library is installed on the loader path")
def test_a_missing_library_names_every_place_looked(tmp_path):
    shutil.copytree(PACKAGE, tmp_path / "experimentation",
                    ignore=shutil.ignore_patterns("__pycache__"))
    missing = run(tmp_path, None)
    assert missing.returncode != 0
    message = missing.stderr.splitlines()[-1]
    assert "EXPERIMENTATION_LIBRARY (not set)" in message
    assert str(tmp_path / "experimentation" / "libexperimentation.so.0") \
        in message
    assert "the system's loader path (libexperimentation.so.0" in message

    wrong = run(tmp_path, str(tmp_path / "nowhere.so"))
    assert "EXPERIMENTATION_LIBRARY names" in wrong.stderr
    assert "nowhere.so" in wrong.stderr
