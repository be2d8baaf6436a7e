# The Linux archive: unpacked anywhere, its CMake package finds the library beside itself, and a
# find_package consumer builds and runs against it.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DCONSUMER_SOURCE_DIR=... -DGENERATOR=... -DWORK_DIR=...
#              -P check_tgz.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

package_file(archive "experimentation-${VERSION}-Linux.tar.gz")
run(${CMAKE_COMMAND} -E chdir ${WORK_DIR} ${CMAKE_COMMAND} -E tar xf ${archive})
set(root ${WORK_DIR}/experimentation-${VERSION}-Linux)
string(REGEX MATCH "^[0-9]+" major ${VERSION})
foreach(file include/experimentation/experimentation.h lib/libexperimentation.so.${major}
             lib/libexperimentation.so lib/cmake/experimentation/experimentationConfig.cmake)
  expect("the archive lacks ${file}" EXISTS ${root}/${file})
endforeach()
build_and_run_consumer(consumer consumer "" "" -DCMAKE_PREFIX_PATH=${root})
