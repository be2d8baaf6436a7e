# experimentation.lib: the DLL's import library in the MSVC format, for hosts built with MSVC, clang-cl
# or clang for the MSVC ABI, which use the C interface and the portable layer (hosts built with
# MinGW-w64 link libexperimentation.dll.a). llvm-dlltool (Debian's llvm) makes it from the .def file in
# which the linker lists the DLL's exports. Installed beside libexperimentation.dll.a; the package's
# CMake config offers it to an MSVC-ABI consumer.
#
# Included by the top-level CMakeLists.txt for the MinGW build, after the shared library is defined.
find_program(EXPERIMENTATION_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
if(NOT EXPERIMENTATION_LLVM_DLLTOOL)
  message(FATAL_ERROR "llvm-dlltool is missing: make windows-deps installs it (package llvm)")
endif()
# The machine follows the pointer size: x86-64, or x86 for the 32-bit build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(EXPERIMENTATION_DLLTOOL_MACHINE i386)
else()
  set(EXPERIMENTATION_DLLTOOL_MACHINE i386:x86-64)
endif()
set(EXPERIMENTATION_DEF_FILE ${PROJECT_BINARY_DIR}/experimentation.def)
set(EXPERIMENTATION_MSVC_IMPORT_LIBRARY ${PROJECT_BINARY_DIR}/experimentation.lib)
target_link_options(experimentation PRIVATE -Wl,--output-def,${EXPERIMENTATION_DEF_FILE})
add_custom_command(TARGET experimentation POST_BUILD
  COMMAND ${EXPERIMENTATION_LLVM_DLLTOOL} -m ${EXPERIMENTATION_DLLTOOL_MACHINE} -d ${EXPERIMENTATION_DEF_FILE}
          -D $<TARGET_FILE_NAME:experimentation> -l ${EXPERIMENTATION_MSVC_IMPORT_LIBRARY}
  BYPRODUCTS ${EXPERIMENTATION_MSVC_IMPORT_LIBRARY}
  COMMENT "Writing the MSVC import library experimentation.lib"
  VERBATIM)
install(FILES ${EXPERIMENTATION_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
