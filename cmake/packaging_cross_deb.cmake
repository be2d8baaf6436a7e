# The Debian packages of a Linux cross build (linux-aarch64: arm64). dpkg-shlibdeps reads the
# dependencies of the build machine's own packages and knows nothing of the target's, so the runtime
# and tools packages name them themselves: the C, GCC and C++ runtimes of the cross compiler's root,
# at least at the versions it linked against (SQLite is linked in).
#
# Included by packaging.cmake for a Linux cross build, after the native settings.
set(experimentation_deb_architectures aarch64 arm64)
list(FIND experimentation_deb_architectures ${CMAKE_SYSTEM_PROCESSOR} experimentation_at)
if(experimentation_at LESS 0)
  message(FATAL_ERROR "No Debian architecture is known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()
math(EXPR experimentation_at "${experimentation_at} + 1")
list(GET experimentation_deb_architectures ${experimentation_at} CPACK_DEBIAN_PACKAGE_ARCHITECTURE)

# Debian's cross runtimes are packaged as <package>-<architecture>-cross, with the upstream version
# of the package they stand for.
set(experimentation_depends)
foreach(runtime libc6 libgcc-s1 libstdc++6)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${runtime}-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross
                  OUTPUT_VARIABLE experimentation_version RESULT_VARIABLE experimentation_result ERROR_QUIET)
  if(NOT experimentation_result EQUAL 0)
    message(FATAL_ERROR "The cross runtime ${runtime}-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross is not installed")
  endif()
  # 2.36-8cross1 -> 2.36; 12.2.0-14cross1 -> 12.2.0
  string(REGEX REPLACE "^([0-9]+:)?([0-9.]+).*" "\\2" experimentation_version "${experimentation_version}")
  list(APPEND experimentation_depends "${runtime} (>= ${experimentation_version})")
endforeach()
list(JOIN experimentation_depends ", " CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
# The tools package depends on the runtime package itself (CPACK_COMPONENT_TOOLS_DEPENDS) too.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS}")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS OFF)
