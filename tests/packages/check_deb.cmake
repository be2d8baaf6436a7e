# The Debian packages of one architecture (ARCHITECTURE: the build machine's, or arm64 from the
# aarch64 cross build): a runtime package with the .so.N alone and its library dependencies filled
# in, a -dev package with the headers, the CMake package and the .so link that depends on exactly
# that runtime; unpacked together with dpkg -x, they build and run a find_package consumer. A cross
# build's consumer is cross-built with TOOLCHAIN_FILE and runs under EMULATOR.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DCONSUMER_SOURCE_DIR=... -DGENERATOR=... -DDPKG_DEB=...
#              -DARCHITECTURE=... -DWORK_DIR=... [-DTOOLCHAIN_FILE=... -DDEPS_DIR=... -DEMULATOR=program|arguments]
#              -P check_deb.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

string(REGEX MATCH "^[0-9]+" major ${VERSION})
set(runtime_name libexperimentation${major})
package_file(runtime "${runtime_name}_${VERSION}-*_${ARCHITECTURE}.deb")
package_file(development "libexperimentation-dev_${VERSION}-*_${ARCHITECTURE}.deb")

function(field variable deb name)
  run_output(value ${DPKG_DEB} --field ${deb} ${name})
  string(STRIP "${value}" value)
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The metadata, as dpkg-deb -I shows it.
run_output(info ${DPKG_DEB} -I ${runtime})
message(STATUS "${runtime}:\n${info}")
field(package ${runtime} Package)
field(runtime_version ${runtime} Version)
field(section ${runtime} Section)
field(depends ${runtime} Depends)
field(architecture ${runtime} Architecture)
expect("the runtime package is called ${package}" package STREQUAL runtime_name)
expect("the runtime package is for ${architecture}, not ${ARCHITECTURE}" architecture STREQUAL ARCHITECTURE)
expect("the runtime package's version ${runtime_version} is not ${VERSION}-<release>"
       runtime_version MATCHES "^${VERSION}-[0-9]+$")
expect("the runtime package's section is ${section}" section STREQUAL "libs")
# A cross build links SQLite in (cmake/cross/dependencies.cmake); the native one uses the system's.
set(dependencies libc6 libgcc-s1 libstdc\\+\\+6)
if(NOT TOOLCHAIN_FILE)
  list(APPEND dependencies libsqlite3-0)
endif()
foreach(dependency IN LISTS dependencies)
  expect("the runtime package does not depend on ${dependency}: ${depends}"
         depends MATCHES "(^|, )${dependency} \\(>= [^)]+\\)")
endforeach()
run_output(shlibs ${DPKG_DEB} --info ${runtime} shlibs)
expect("the runtime package's shlibs file is '${shlibs}'"
       shlibs MATCHES "^libexperimentation ${major} ${runtime_name} \\(>= ${VERSION}(-[0-9]+)?\\)")

run_output(info ${DPKG_DEB} -I ${development})
message(STATUS "${development}:\n${info}")
field(package ${development} Package)
field(section ${development} Section)
field(depends ${development} Depends)
field(architecture ${development} Architecture)
expect("the development package is called ${package}" package STREQUAL "libexperimentation-dev")
expect("the development package is for ${architecture}, not ${ARCHITECTURE}" architecture STREQUAL ARCHITECTURE)
expect("the development package's section is ${section}" section STREQUAL "libdevel")
string(REPLACE "+" "\\+" runtime_version_pattern "${runtime_version}")
expect("the development package does not depend on exactly ${runtime_name} ${runtime_version}: ${depends}"
       depends MATCHES "(^|, )${runtime_name} \\(= ${runtime_version_pattern}\\)")
expect("the development package does not depend on the Boost headers: ${depends}"
       depends MATCHES "(^|, )libboost-dev( |,|$)")

# What each holds.
run_output(runtime_files ${DPKG_DEB} --contents ${runtime})
run_output(development_files ${DPKG_DEB} --contents ${development})
string(REGEX MATCHALL "\\./usr/[^ \n]*[^/ \n]( -> [^\n]+)?\n" runtime_entries "${runtime_files}")
list(TRANSFORM runtime_entries STRIP)
set(expected_runtime "./usr/lib/libexperimentation.so.${major} -> libexperimentation.so.${VERSION}"
                     "./usr/lib/libexperimentation.so.${VERSION}")
list(SORT runtime_entries)
expect("the runtime package holds more or less than the shared library: ${runtime_entries}"
       runtime_entries STREQUAL expected_runtime)
foreach(entry "./usr/include/experimentation/experimentation.h" "./usr/include/experimentation/ExperimentationSDK.h"
              "./usr/lib/cmake/experimentation/experimentationConfig.cmake"
              "./usr/lib/libexperimentation.so -> libexperimentation.so.${major}")
  string(FIND "${development_files}" "${entry}" at)
  expect("the development package lacks ${entry}" NOT at EQUAL -1)
endforeach()
expect("the development package holds the shared library itself"
       NOT development_files MATCHES "libexperimentation\\.so\\.${VERSION}")

# Unpacked as a host's machine installs them, and used.
set(root ${WORK_DIR}/root)
run(${DPKG_DEB} -x ${runtime} ${root})
run(${DPKG_DEB} -x ${development} ${root})
if(TOOLCHAIN_FILE)
  # A cross build searches only its root folders, so the package is named by its folder.
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  build_and_run_consumer(consumer consumer "" "${emulator}" -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
    -DEXPERIMENTATION_CROSS_DEPS_DIR=${DEPS_DIR} -Dexperimentation_DIR=${root}/usr/lib/cmake/experimentation)
else()
  build_and_run_consumer(consumer consumer "" "" -DCMAKE_PREFIX_PATH=${root}/usr)
endif()
