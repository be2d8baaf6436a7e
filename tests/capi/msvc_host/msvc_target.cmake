# The MSVC-ABI host's target, shared by tests/capi and the Windows package's msvc_consumer:
#
# experimentation_msvc_target(POINTER_SIZE VARIABLE): the clang target for the library's pointer
#   size, x86_64-pc-windows-msvc (8) or i686-pc-windows-msvc (4).
# experimentation_msvc_system_imports(TARGET HOST_DIR DEF_FILES_VARIABLE MACHINE_VARIABLE): the .def
#   files in HOST_DIR of the system DLLs the host imports, for that target (on x86 KERNEL32's
#   functions are __stdcall, their names decorated), and llvm-dlltool's machine for it.
function(experimentation_msvc_target pointer_size variable)
  if(pointer_size EQUAL 4)
    set(${variable} i686-pc-windows-msvc PARENT_SCOPE)
  else()
    set(${variable} x86_64-pc-windows-msvc PARENT_SCOPE)
  endif()
endfunction()

function(experimentation_msvc_system_imports target host_dir def_files_variable machine_variable)
  if(target MATCHES "^i686-")
    set(${def_files_variable} ${host_dir}/kernel32_x86.def ${host_dir}/ucrtbase.def PARENT_SCOPE)
    set(${machine_variable} i386 PARENT_SCOPE)
  else()
    set(${def_files_variable} ${host_dir}/kernel32.def ${host_dir}/ucrtbase.def PARENT_SCOPE)
    set(${machine_variable} i386:x86-64 PARENT_SCOPE)
  endif()
endfunction()
