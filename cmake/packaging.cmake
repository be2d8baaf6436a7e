# The packages a host installs, made by CPack from the install rules (make package puts them in
# build/packages):
#
#   Linux     libexperimentation<SOVERSION>_<version>-1_<arch>.deb   the runtime: the .so.N alone
#             libexperimentation-dev_<version>-1_<arch>.deb          headers, CMake package, the .so link
#             experimentation-<version>-Linux.tar.gz                 everything, to unpack anywhere
#                                                                    (the native build only)
#   Windows   experimentation-<version>-win64.zip, -win32.zip        bin/experimentation.dll (with the
#                                                                    runtime DLLs it needs on x86),
#                                                                    both import libraries, include/,
#                                                                    the CMake package
#
# <arch> is the build machine's for the native build, arm64 for the aarch64 cross build.
#
# Both archives are relocatable: the CMake package finds the library relative to itself.
#
# Included by the top-level CMakeLists.txt after the install rules.
set(CPACK_PACKAGE_NAME experimentation)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(EXPERIMENTATION_PACKAGE_CONTACT "experimentation developers <experimentation@example.org>" CACHE STRING
    "The maintainer named in the Debian packages")
set(CPACK_PACKAGE_CONTACT "${EXPERIMENTATION_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  # /usr for the Debian packages, the archive's own top folder for the TGZ.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_prefix.cmake)
  set(experimentation_runtime_package libexperimentation${PROJECT_VERSION_MAJOR})

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${experimentation_runtime_package})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  if(CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/packaging_cross_deb.cmake)
  else()
    # dpkg-shlibdeps (package dpkg-dev) fills in the libraries the .so links: libc, libstdc++, SQLite.
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  endif()
  # The shlibs file and the ldconfig trigger, so that the loader cache knows the new library.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "The experimentation library's shared library, for hosts that load it")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libexperimentation-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  # The dev package needs its own version of the runtime, and the Boost headers that the public
  # C++ header includes (the CMake package asks for them too).
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libboost-dev (>= 1.74)")
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
      "The experimentation library's headers and CMake package, for building hosts")
endif()

include(CPack)
