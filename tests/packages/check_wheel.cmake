# The Python wheels: pip installs the Linux one into a fresh virtual environment, where the typed
# example host runs with no environment variable set (the library comes in the wheel) and mypy
# --strict checks it against the installed, typed package. The wheels of the other platforms whose
# packages were made hold their library: the Windows x86-64 and x86 ones the DLL (x86's with the
# runtime DLLs it imports), the aarch64 one the .so.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DSOURCE_DIR=... -DWORK_DIR=... -DPYTHON=... -DMYPY=...
#              -DWHEEL_PLATFORM=... [-DWINDOWS_PACKAGE=ON] [-DWIN32_PACKAGE=ON] [-DARM64_PACKAGE=ON]
#              [-DUNZIP=...] -P check_wheel.cmake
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

# Each other platform's wheel whose package was made, and what it must hold beside the package.
set(win_amd64_made ${WINDOWS_PACKAGE})
set(win_amd64_files experimentation/experimentation.dll)
set(win32_made ${WIN32_PACKAGE})
set(win32_files experimentation/experimentation.dll experimentation/libgcc_s_dw2-1.dll
                experimentation/libwinpthread-1.dll)
set(linux_aarch64_made ${ARM64_PACKAGE})
set(linux_aarch64_files experimentation/libexperimentation.so.0)
foreach(tag win_amd64 win32 linux_aarch64)
  if(NOT ${tag}_made)
    continue()
  endif()
  package_file(other_wheel "experimentation-${VERSION}-py3-none-${tag}.whl")
  run_output(listing ${UNZIP} -l ${other_wheel})
  foreach(entry ${${tag}_files} experimentation/py.typed LICENSE)
    string(FIND "${listing}" "${entry}" at)
    expect("the ${tag} wheel lacks ${entry}" NOT at EQUAL -1)
  endforeach()
endforeach()
