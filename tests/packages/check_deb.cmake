# The Debian packages of one architecture (ARCHITECTURE: the build machine's, or arm64 from the
# aarch64 cross build): a runtime package with the .so.N alone, in the multiarch folder, and its
# library dependencies filled in, a -dev package with the headers, the CMake package, the pkg-config
# file and the .so link that depends on exactly that runtime, and the tools package with expsim and
# the JSON Schemas; each with its copyright file. apt accepts them as its install line names them
# (simulated: nothing is installed on the machine); unpacked together with dpkg -x, they build and
# run the C++ find_package consumer, a C consumer configured without Boost and a pkg-config build,
# and expsim runs an example. A cross build's consumers are cross-built with TOOLCHAIN_FILE (the
# pkg-config build with CROSS_C_COMPILER), and they and expsim run under EMULATOR; apt, which knows
# only the machine's own architecture, is not asked about them.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DCONSUMER_SOURCE_DIR=... -DGENERATOR=... -DDPKG_DEB=...
#              -DARCHITECTURE=... -DSOURCE_DIR=... -DWORK_DIR=... [-DAPT_GET=...] [-DPKG_CONFIG=...]
#              [-DC_COMPILER=...] [-DTOOLCHAIN_FILE=... -DDEPS_DIR=... -DEMULATOR=program|arguments
#              -DCROSS_C_COMPILER=...]
#              -P check_deb.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

string(REGEX MATCH "^[0-9]+" major ${VERSION})
set(runtime_name libexperimentation${major})
package_file(runtime "${runtime_name}_${VERSION}-*_${ARCHITECTURE}.deb")
package_file(development "libexperimentation-dev_${VERSION}-*_${ARCHITECTURE}.deb")
package_file(tools "experimentation-tools_${VERSION}-*_${ARCHITECTURE}.deb")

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
expect("the runtime package is called ${package}" package STREQUAL runtime_name)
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
expect("the development package is called ${package}" package STREQUAL "libexperimentation-dev")
expect("the development package's section is ${section}" section STREQUAL "libdevel")
string(REPLACE "+" "\\+" runtime_version_pattern "${runtime_version}")
expect("the development package does not depend on exactly ${runtime_name} ${runtime_version}: ${depends}"
       depends MATCHES "(^|, )${runtime_name} \\(= ${runtime_version_pattern}\\)")
expect("the development package does not depend on the Boost headers: ${depends}"
       depends MATCHES "(^|, )libboost-dev( |,|$)")

field(depends ${tools} Depends)
expect("the tools package does not depend on exactly ${runtime_name} ${runtime_version}: ${depends}"
       depends MATCHES "(^|, )${runtime_name} \\(= ${runtime_version_pattern}\\)")

# The multiarch folder of the packages' architecture, which each of them has.
foreach(deb ${runtime} ${development} ${tools})
  field(architecture ${deb} Architecture)
  expect("${deb} is for ${architecture}, not ${ARCHITECTURE}" architecture STREQUAL ARCHITECTURE)
endforeach()
run_output(multiarch dpkg-architecture -a${architecture} -qDEB_HOST_MULTIARCH)
string(STRIP "${multiarch}" multiarch)
set(libdir usr/lib/${multiarch})

# What each holds.
run_output(runtime_files ${DPKG_DEB} --contents ${runtime})
run_output(development_files ${DPKG_DEB} --contents ${development})
string(REGEX MATCHALL "\\./usr/[^ \n]*[^/ \n]( -> [^\n]+)?\n" runtime_entries "${runtime_files}")
list(TRANSFORM runtime_entries STRIP)
set(expected_runtime "./${libdir}/libexperimentation.so.${major} -> libexperimentation.so.${VERSION}"
                     "./${libdir}/libexperimentation.so.${VERSION}"
                     "./usr/share/doc/${runtime_name}/copyright")
list(SORT runtime_entries)
expect("the runtime package holds more or less than the shared library and its copyright: ${runtime_entries}"
       runtime_entries STREQUAL expected_runtime)
foreach(entry "./usr/include/experimentation/experimentation.h" "./usr/include/experimentation/ExperimentationSDK.h"
              "./${libdir}/cmake/experimentation/experimentationConfig.cmake"
              "./${libdir}/pkgconfig/experimentation.pc"
              "./usr/share/doc/libexperimentation-dev/copyright"
              "./${libdir}/libexperimentation.so -> libexperimentation.so.${major}")
  string(FIND "${development_files}" "${entry}" at)
  expect("the development package lacks ${entry}" NOT at EQUAL -1)
endforeach()
expect("the development package holds the shared library itself"
       NOT development_files MATCHES "libexperimentation\\.so\\.${VERSION}")

run_output(tools_files ${DPKG_DEB} --contents ${tools})
foreach(entry "./usr/bin/expsim" "./usr/share/experimentation/schemas/experience-response.schema.json"
              "./usr/share/experimentation/schemas/scenario.schema.json"
              "./usr/share/doc/experimentation-tools/copyright")
  string(FIND "${tools_files}" "${entry}" at)
  expect("the tools package lacks ${entry}" NOT at EQUAL -1)
endforeach()

# The install line of the documentation, as apt reads it: every dependency resolves.
if(APT_GET AND NOT TOOLCHAIN_FILE)
  run(${APT_GET} install --simulate -qq ${runtime} ${development} ${tools})
endif()

# Unpacked as a host's machine installs them, and used.
set(root ${WORK_DIR}/root)
foreach(deb ${runtime} ${development} ${tools})
  run(${DPKG_DEB} -x ${deb} ${root})
endforeach()
file(READ ${root}/usr/share/doc/${runtime_name}/copyright copyright)
expect("the copyright file does not name the Apache licence" copyright MATCHES "License: Apache-2.0")
set(loader_path env LD_LIBRARY_PATH=${root}/${libdir})
if(TOOLCHAIN_FILE)
  # A cross build searches only its root folders, so the package is named by its folder.
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  list(APPEND loader_path ${emulator})
  set(find_options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DEXPERIMENTATION_CROSS_DEPS_DIR=${DEPS_DIR}
                   -Dexperimentation_DIR=${root}/${libdir}/cmake/experimentation)
  set(C_COMPILER ${CROSS_C_COMPILER})
else()
  set(emulator "")
  set(find_options -DCMAKE_PREFIX_PATH=${root}/usr)
endif()
build_and_run_consumer(consumer consumer "" "${emulator}" ${find_options})
set(CONSUMER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/c_consumer)
build_and_run_consumer(c_consumer c_consumer "" "${loader_path}" ${find_options}
                       -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON)
if(PKG_CONFIG AND C_COMPILER)
  pkg_config_build(${root}/${libdir}/pkgconfig "${loader_path}")
endif()
check_expsim(${loader_path} ${root}/usr/bin/expsim)
