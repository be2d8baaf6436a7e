# The packages a host installs, made by CPack from the install rules (make package puts them in
# build/packages):
#
#   Linux     libexperimentation<SOVERSION>_<version>-1_<arch>.deb   the runtime: the .so.N alone
#             libexperimentation-dev_<version>-1_<arch>.deb          headers, CMake and pkg-config
#                                                                    files, the .so link
#             experimentation-tools_<version>-1_<arch>.deb           expsim and the JSON Schemas
#             experimentation-<version>-Linux-<processor>.tar.gz     everything, to unpack anywhere
#   Windows   experimentation-<version>-win64.zip, -win32.zip        bin/experimentation.dll (with the
#                                                                    runtime DLLs it needs on x86) and
#                                                                    expsim.exe, both import
#                                                                    libraries, include/, the CMake
#                                                                    package, the JSON Schemas
#
# Each DEB has its copyright file (/usr/share/doc/<package>/copyright); each archive holds one
# folder named as the archive, with LICENSE, NOTICE and a short README at its top. Both archives are
# relocatable: the CMake and pkg-config files find the library relative to themselves.
#
# Included by the top-level CMakeLists.txt after the install rules.
set(CPACK_PACKAGE_NAME experimentation)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(EXPERIMENTATION_PACKAGE_CONTACT "experimentation developers <experimentation@example.org>" CACHE STRING
    "The maintainer named in the Debian packages")
set(CPACK_PACKAGE_CONTACT "${EXPERIMENTATION_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# The archives' top: the licence, the notices and how to use what is there.
set(EXPERIMENTATION_ARCHIVE_README ${PROJECT_BINARY_DIR}/packaging/README.txt)
if(WIN32)
  set(EXPERIMENTATION_ARCHIVE_LIBRARY "bin/experimentation.dll (with lib/experimentation.lib for MSVC and lib/libexperimentation.dll.a for MinGW-w64)")
  set(EXPERIMENTATION_ARCHIVE_EXPSIM "bin/expsim.exe")
else()
  set(EXPERIMENTATION_ARCHIVE_LIBRARY "${CMAKE_INSTALL_LIBDIR}/libexperimentation.so.${PROJECT_VERSION_MAJOR}")
  set(EXPERIMENTATION_ARCHIVE_EXPSIM "bin/expsim")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/archive_readme.txt.in ${EXPERIMENTATION_ARCHIVE_README} @ONLY)
install(FILES LICENSE NOTICE ${EXPERIMENTATION_ARCHIVE_README} DESTINATION . COMPONENT Archive)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # win64 for x86-64, win32 for a 32-bit build.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
  # The Debian packages install under /usr and leave the archive's top files out; the archive has
  # them all at its top (read by cpack once per generator).
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_prefix.cmake)
  set(experimentation_runtime_package libexperimentation${PROJECT_VERSION_MAJOR})

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${experimentation_runtime_package})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  # dpkg-shlibdeps (package dpkg-dev) fills in the libraries the .so links: libc, libstdc++, SQLite.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  # The shlibs file and the ldconfig trigger, so that the loader cache knows the new library.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "The experimentation library's shared library, for hosts that load it")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libexperimentation-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  # The dev package needs its own version of the runtime, and the Boost headers that the public
  # C++ header includes (the CMake package's C++ target asks for them too; its C target does not).
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libboost-dev (>= 1.74)")
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
      "The experimentation library's headers, CMake package and pkg-config file, for building hosts")

  # expsim links the runtime library, of exactly its own version; dpkg-shlibdeps, which fills in the
  # rest, reads that library in the build folder.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME experimentation-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  set(CPACK_COMPONENT_TOOLS_DEPENDS Runtime)
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION
      "expsim, the experimentation library's simulator and linter, and the JSON Schemas of an experience and a scenario, for experience authors")

  # The copyright file of each Debian package, in the machine-readable format.
  set(experimentation_copyright ${PROJECT_BINARY_DIR}/packaging/copyright)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/copyright.in ${experimentation_copyright} @ONLY)
  foreach(component_package Runtime:${experimentation_runtime_package} Development:libexperimentation-dev
                            Tools:experimentation-tools)
    string(REPLACE ":" ";" component_package ${component_package})
    list(GET component_package 0 component)
    list(GET component_package 1 package)
    install(FILES ${experimentation_copyright} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            COMPONENT ${component})
  endforeach()
  # A cross build's (linux-aarch64: arm64) architecture and library dependencies.
  if(CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/packaging_cross_deb.cmake)
  endif()
endif()

include(CPack)
