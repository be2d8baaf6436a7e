# The NuGet package: unpacked as a restore does (packages/<id>/<version>/), its metadata read, and
# the example host compiled by mcs against lib/netstandard2.0/Experimentation.dll and run by mono
# with the files a build copies beside the program (the assembly and runtimes/linux-x64/native),
# with no loader path and no dllmap.
# Usage: cmake -DPACKAGES_DIR=... -DVERSION=... -DSOURCE_DIR=... -DWORK_DIR=... -DUNZIP=... -DMCS=...
#              -DMONO=... [-DWINDOWS_PACKAGE=ON] [-DWIN32_PACKAGE=ON] [-DARM64_PACKAGE=ON] -P check_nuget.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_check.cmake)
file(REMOVE_RECURSE ${WORK_DIR})

package_file(nupkg "Experimentation.${VERSION}.nupkg")
set(restored ${WORK_DIR}/packages/experimentation/${VERSION})
file(MAKE_DIRECTORY ${restored})
run(${UNZIP} -q ${nupkg} -d ${restored})
set(expected Experimentation.nuspec lib/netstandard2.0/Experimentation.dll
             runtimes/linux-x64/native/libexperimentation.so LICENSE NOTICE)
# The native libraries of the other platforms whose packages were made (win-x86's with the runtime
# DLLs it imports).
if(WINDOWS_PACKAGE)
  list(APPEND expected runtimes/win-x64/native/experimentation.dll)
endif()
if(WIN32_PACKAGE)
  list(APPEND expected runtimes/win-x86/native/experimentation.dll runtimes/win-x86/native/libgcc_s_dw2-1.dll
                       runtimes/win-x86/native/libwinpthread-1.dll)
endif()
if(ARM64_PACKAGE)
  list(APPEND expected runtimes/linux-arm64/native/libexperimentation.so)
endif()
foreach(file ${expected})
  expect("the NuGet package lacks ${file}" EXISTS ${restored}/${file})
endforeach()
file(READ ${restored}/Experimentation.nuspec nuspec)
expect("the nuspec does not name the licence" nuspec MATCHES "<license type=\"expression\">Apache-2.0</license>")
expect("the nuspec's version is not ${VERSION}" nuspec MATCHES "<version>${VERSION}</version>")

set(out ${WORK_DIR}/bin)
file(COPY ${restored}/lib/netstandard2.0/Experimentation.dll ${restored}/runtimes/linux-x64/native/libexperimentation.so
     DESTINATION ${out})
run(${MCS} -nologo -warnaserror -out:${out}/host.exe -r:${out}/Experimentation.dll
    ${SOURCE_DIR}/examples/bindings/dotnet/Host.cs)
run_in(${out} env --unset=LD_LIBRARY_PATH ${MONO} ${out}/host.exe)
