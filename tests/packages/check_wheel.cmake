# The Python wheels: pip installs the Linux one into a fresh virtual environment, where the typed
# example host runs with no environment variable set (the library comes in the wheel) and mypy
# --strict checks it against the installed, typed package. The Windows wheel holds the DLL.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DSOURCE_DIR=... -DWORK_DIR=... -DPYTHON=... -DMYPY=...
#              -DWHEEL_PLATFORM=... [-DWINDOWS_PACKAGE=ON -DUNZIP=...] -P check_wheel.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

package_file(wheel "experimentation-${VERSION}-py3-none-${WHEEL_PLATFORM}.whl")
run(${PYTHON} -m venv ${WORK_DIR}/venv)
set(clean env --unset=EXPERIMENTATION_LIBRARY --unset=LD_LIBRARY_PATH --unset=PYTHONPATH PYTHONDONTWRITEBYTECODE=1)
# The install line of the documentation.
run(${clean} ${WORK_DIR}/venv/bin/python -m pip install --no-index --quiet ${wheel})
run_output(files ${WORK_DIR}/venv/bin/python -m pip show --files experimentation)
foreach(entry "License: Apache-2.0" "experimentation/py.typed" "experimentation/libexperimentation.so.0"
              "LICENSE" "NOTICE")
  string(FIND "${files}" "${entry}" at)
  expect("the installed wheel lacks ${entry}:\n${files}" NOT at EQUAL -1)
endforeach()
run_in(${WORK_DIR} ${clean} ${WORK_DIR}/venv/bin/python ${SOURCE_DIR}/examples/bindings/python/host.py)
if(MYPY)
  run(${clean} ${MYPY} --strict --no-incremental --cache-dir=/dev/null
      --python-executable ${WORK_DIR}/venv/bin/python ${SOURCE_DIR}/examples/bindings/python/host.py)
endif()

if(WINDOWS_PACKAGE)
  package_file(windows_wheel "experimentation-${VERSION}-py3-none-win_amd64.whl")
  run_output(listing ${UNZIP} -l ${windows_wheel})
  foreach(entry experimentation/experimentation.dll experimentation/py.typed LICENSE)
    string(FIND "${listing}" "${entry}" at)
    expect("the Windows wheel lacks ${entry}" NOT at EQUAL -1)
  endforeach()
endif()
