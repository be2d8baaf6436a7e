# The Linux archive: one top folder with LICENSE, NOTICE and README.txt. Unpacked anywhere, its
# CMake package finds the library beside itself: the C++ find_package consumer, a C consumer
# configured without Boost and a pkg-config build run against it, and its expsim (which finds the
# library relative to itself) runs an example. A cross build's archive (PROCESSOR aarch64) has its
# consumers cross-built with TOOLCHAIN_FILE (the pkg-config build with CROSS_C_COMPILER), and they
# and expsim run under EMULATOR.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DCONSUMER_SOURCE_DIR=... -DGENERATOR=... -DWORK_DIR=...
#              -DSOURCE_DIR=... -DPROCESSOR=... [-DPKG_CONFIG=... -DC_COMPILER=...]
#              [-DTOOLCHAIN_FILE=... -DDEPS_DIR=... -DEMULATOR=program|arguments -DCROSS_C_COMPILER=...]
#              -P check_tgz.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(top experimentation-${VERSION}-Linux-${PROCESSOR})
package_file(archive "${top}.tar.gz")
run(${CMAKE_COMMAND} -E chdir ${WORK_DIR} ${CMAKE_COMMAND} -E tar xf ${archive})
file(GLOB tops RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
expect("the archive has more than its one top folder ${top}: ${tops}" tops STREQUAL top)
set(root ${WORK_DIR}/${top})
string(REGEX MATCH "^[0-9]+" major ${VERSION})
file(GLOB library RELATIVE ${root} ${root}/lib/*/libexperimentation.so.${major})
expect("the archive has no lib/<multiarch>/libexperimentation.so.${major}" library)
get_filename_component(libdir ${library} DIRECTORY)
foreach(file LICENSE NOTICE README.txt include/experimentation/experimentation.h ${libdir}/libexperimentation.so
             ${libdir}/cmake/experimentation/experimentationConfig.cmake ${libdir}/pkgconfig/experimentation.pc
             bin/expsim share/experimentation/schemas/experience-response.schema.json)
  expect("the archive lacks ${file}" EXISTS ${root}/${file})
endforeach()
file(READ ${root}/LICENSE licence)
expect("LICENSE is not the Apache License 2.0" licence MATCHES "Apache License[ \n]+Version 2.0")

set(emulator "")
set(find_options -DCMAKE_PREFIX_PATH=${root})
if(TOOLCHAIN_FILE)
  # A cross build searches only its root folders, so the package is named by its folder.
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  set(find_options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DEXPERIMENTATION_CROSS_DEPS_DIR=${DEPS_DIR}
                   -Dexperimentation_DIR=${root}/${libdir}/cmake/experimentation)
  set(C_COMPILER ${CROSS_C_COMPILER})
endif()
build_and_run_consumer(consumer consumer "" "${emulator}" ${find_options})
set(CONSUMER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/c_consumer)
set(loader_path env LD_LIBRARY_PATH=${root}/${libdir} ${emulator})
build_and_run_consumer(c_consumer c_consumer "" "${loader_path}" ${find_options}
                       -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON)
if(PKG_CONFIG AND C_COMPILER)
  pkg_config_build(${root}/${libdir}/pkgconfig "${loader_path}")
endif()
# No loader path: bin/expsim finds the library from where it is.
check_expsim(env --unset=LD_LIBRARY_PATH ${emulator} ${root}/bin/expsim)
