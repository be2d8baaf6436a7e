# A Windows archive, experimentation-<version>-<SYSTEM>.zip (win64, win32): one top folder with
# LICENSE, NOTICE and README.txt, bin/experimentation.dll with the runtime DLLs it imports
# (RUNTIME_DLLS: none for win64, the DWARF-2 unwinder's for win32) and bin/expsim.exe, both import
# libraries (MinGW's libexperimentation.dll.a, MSVC's experimentation.lib), the headers, the CMake
# package and the JSON Schemas. Unpacked with unzip, two find_package consumers are built against it
# and run under Wine with the archive's DLLs beside them and no other folder searched: the C++
# consumer cross-built with MinGW-w64 (TOOLCHAIN_FILE), whose host exceptions cross the DLL, and a C
# host built for the MSVC ABI (msvc_consumer/, for MSVC_TARGET), to which the package must offer
# experimentation.lib; and expsim.exe runs an example under Wine, beside the DLLs as the archive has
# them.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DCONSUMER_SOURCE_DIR=... -DGENERATOR=... -DWORK_DIR=...
#              -DSYSTEM=win64|win32 [-DRUNTIME_DLLS=<name>|<name>...] -DUNZIP=... -DTOOLCHAIN_FILE=...
#              -DDEPS_DIR=... -DWINE_RUN=... -DMSVC_HOST_DIR=... -DMSVC_TARGET=... -DLLVM_DLLTOOL=...
#              -P check_zip.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(top experimentation-${VERSION}-${SYSTEM})
package_file(archive "${top}.zip")
run(${UNZIP} -q ${archive} -d ${WORK_DIR}/unpacked)
file(GLOB tops RELATIVE ${WORK_DIR}/unpacked ${WORK_DIR}/unpacked/*)
expect("the archive has more than its one top folder ${top}: ${tops}" tops STREQUAL top)
set(root ${WORK_DIR}/unpacked/${top})
foreach(file LICENSE NOTICE README.txt bin/experimentation.dll bin/expsim.exe lib/libexperimentation.dll.a
             lib/experimentation.lib include/experimentation/experimentation.h
             include/experimentation/experimentation.hpp lib/cmake/experimentation/experimentationConfig.cmake
             lib/pkgconfig/experimentation.pc share/experimentation/schemas/scenario.schema.json)
  expect("the archive lacks ${file}" EXISTS ${root}/${file})
endforeach()
file(GLOB_RECURSE stray RELATIVE ${root} ${root}/*.exe ${root}/*.so*)
expect("the archive holds files a host does not need: ${stray}" stray STREQUAL "bin/expsim.exe")
string(REPLACE "|" ";" runtime_dlls "${RUNTIME_DLLS}")
set(expected_dlls experimentation.dll ${runtime_dlls})
file(GLOB dlls RELATIVE ${root}/bin ${root}/bin/*.dll)
list(SORT expected_dlls)
list(SORT dlls)
expect("the archive's bin/ holds ${dlls}, not ${expected_dlls}" dlls STREQUAL expected_dlls)
list(TRANSFORM dlls PREPEND ${root}/bin/)

# A cross build searches only its root folders, so the package is named by its folder.
set(wine "${WINE_RUN};${DEPS_DIR}/wineprefix")
build_and_run_consumer(consumer consumer.exe "${dlls}" "${wine}"
  -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DEXPERIMENTATION_CROSS_DEPS_DIR=${DEPS_DIR}
  -Dexperimentation_DIR=${root}/lib/cmake/experimentation)

set(msvc_consumer ${CMAKE_CURRENT_LIST_DIR}/msvc_consumer)
set(CONSUMER_SOURCE_DIR ${msvc_consumer})
build_and_run_consumer(msvc_consumer msvc_host.exe "${dlls}" "${wine}"
  -DCMAKE_TOOLCHAIN_FILE=${msvc_consumer}/msvc_toolchain.cmake -DMSVC_TARGET=${MSVC_TARGET} -DDEPS_DIR=${DEPS_DIR}
  -Dexperimentation_DIR=${root}/lib/cmake/experimentation -DMSVC_HOST_DIR=${MSVC_HOST_DIR}
  -DLLVM_DLLTOOL=${LLVM_DLLTOOL})

check_expsim(${wine} ${root}/bin/expsim.exe)
