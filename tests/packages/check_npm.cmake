# The npm package: npm install puts the tarball and its dependency koffi into a fresh folder, where
# the example hosts run through the ES module and the CommonJS entries with no environment variable
# set (the library comes from the package's prebuilds/linux-x64), and tsc --strict checks the typed
# example against the package's declarations.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DSOURCE_DIR=... -DWORK_DIR=... -DNPM=... -DNODE=...
#              [-DTSC=...] [-DWINDOWS_PACKAGE=ON] [-DWIN32_PACKAGE=ON] [-DARM64_PACKAGE=ON] -P check_npm.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/app)

package_file(tarball "experimentation-${VERSION}.tgz")
run_output(listing ${CMAKE_COMMAND} -E tar tzf ${tarball})
set(expected package/LICENSE package/NOTICE package/index.mjs package/index.d.ts
             package/prebuilds/linux-x64/libexperimentation.so.0)
# The prebuilds of the other platforms whose packages were made (win32-ia32's with the runtime DLLs
# its library imports).
if(WINDOWS_PACKAGE)
  list(APPEND expected package/prebuilds/win32-x64/experimentation.dll)
endif()
if(WIN32_PACKAGE)
  list(APPEND expected package/prebuilds/win32-ia32/experimentation.dll package/prebuilds/win32-ia32/libgcc_s_dw2-1.dll
                       package/prebuilds/win32-ia32/libwinpthread-1.dll)
endif()
if(ARM64_PACKAGE)
  list(APPEND expected package/prebuilds/linux-arm64/libexperimentation.so.0)
endif()
foreach(entry ${expected})
  string(FIND "${listing}" "${entry}" at)
  expect("the npm package lacks ${entry}" NOT at EQUAL -1)
endforeach()

set(app ${WORK_DIR}/app)
file(WRITE ${app}/package.json "{\"name\": \"host\", \"version\": \"1.0.0\", \"private\": true}\n")
# The install line of the documentation.
run_in(${app} ${NPM} install --no-audit --no-fund --silent ${tarball})
expect("koffi was not installed with the package" EXISTS ${app}/node_modules/koffi/package.json)
file(COPY ${SOURCE_DIR}/examples/bindings/node/host.mjs ${SOURCE_DIR}/examples/bindings/node/host.cjs
          ${SOURCE_DIR}/examples/bindings/node/host.ts DESTINATION ${app})
set(clean env --unset=EXPERIMENTATION_LIBRARY --unset=LD_LIBRARY_PATH --unset=NODE_PATH)
run_in(${app} ${clean} ${NODE} host.mjs)
run_in(${app} ${clean} ${NODE} host.cjs)
if(TSC)
  run_in(${app} ${TSC} --strict --noEmit --module node16 --moduleResolution node16 --target es2020
         host.ts)
endif()
