# Cross build for WebAssembly with Debian's emscripten (3.1.6): the library with its C interface,
# expsim's engine and the playground page (tools/playground); the test executables run under Node.
#
# Emscripten's own platform file does the compiler set-up; this adds what that version needs here:
# - C++ exceptions as native WebAssembly exceptions (the library's refusals are exceptions inside
#   it), which Node 20 and Chromium run without a flag;
# - NODE_PATH for the link, where emcc's optimiser (-O2 and above) needs Debian's acorn;
# - Node without its global fetch for the tests, which would make the loader fetch the .wasm by
#   its path instead of reading it.
#
# The dependencies that are not part of emscripten's sysroot (the Boost, RapidJSON, CLI11, fmt and
# nlohmann-json headers, GoogleTest, SQLite) are prepared in EXPERIMENTATION_CROSS_DEPS_DIR by
# cmake/cross/dependencies.cmake, SQLite with the options of cmake/wasm/sqlite_options.cmake; only
# that folder and the sysroot are searched.
find_program(EXPERIMENTATION_EMCC emcc PATHS /usr/bin NO_CMAKE_FIND_ROOT_PATH)
if(NOT EXPERIMENTATION_EMCC)
  message(FATAL_ERROR "emcc is missing: make wasm-deps installs Debian's emscripten")
endif()
get_filename_component(emcc_real ${EXPERIMENTATION_EMCC} REALPATH)
get_filename_component(EMSCRIPTEN_ROOT_PATH ${emcc_real} DIRECTORY)
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# The dependencies' folder and a search in it and emscripten's sysroot alone, as for the other cross
# builds.
set(EXPERIMENTATION_TARGET_ROOT ${EMSCRIPTEN_SYSROOT})
include(${CMAKE_CURRENT_LIST_DIR}/cross_dependencies.cmake)

# Link-time optimisation, which with -Oz (the wasm preset) keeps the page's module under 1 MB.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions -flto")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -flto -sALLOW_MEMORY_GROWTH=1")
find_path(EXPERIMENTATION_ACORN_PARENT acorn PATHS /usr/share/nodejs NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(EXPERIMENTATION_ACORN_PARENT)
  set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${EXPERIMENTATION_ACORN_PARENT})
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${EXPERIMENTATION_ACORN_PARENT})
endif()

find_program(EXPERIMENTATION_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${EXPERIMENTATION_NODE} --no-experimental-fetch)
