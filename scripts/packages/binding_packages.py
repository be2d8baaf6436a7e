#!/usr/bin/python3
"""Makes the bindings' packages from the libraries that make package built, offline, with the
distribution's tools: the Python wheels (python3-build, python3-wheel, python3-setuptools, without
build isolation), the npm tarball (npm pack) and the NuGet package (the .nupkg zip layout, its
assembly compiled by Mono's mcs). Each carries LICENSE and NOTICE and names its licence.

Usage: binding_packages.py SOURCE_DIR OUT_DIR WORK_DIR VERSION --library PLATFORM=FILE...
                           [--companion PLATFORM=FILE...]
  PLATFORM is linux-x64, linux-arm64, win32-x64 or win32-ia32 (npm's names). A companion is a DLL
  that the platform's library imports and that ships beside it (win32-ia32's MinGW runtime DLLs).
"""

import argparse
import os
import shutil
import subprocess
import sys
import zipfile

# npm platform -> (wheel platform tag, .NET runtime identifier, file name in each package)
PLATFORMS = {
    "linux-x64": ("linux_x86_64", "linux-x64", "libexperimentation.so.0"),
    "linux-arm64": ("linux_aarch64", "linux-arm64", "libexperimentation.so.0"),
    "win32-x64": ("win_amd64", "win-x64", "experimentation.dll"),
    "win32-ia32": ("win32", "win-x86", "experimentation.dll"),
}


def run(command, **options):
    print("+", " ".join(command), flush=True)
    subprocess.run(command, check=True, **options)


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def copy_notices(source, folder):
    for name in ("LICENSE", "NOTICE"):
        shutil.copy(os.path.join(source, name), folder)


def wheels(source, out, work, libraries, companions):
    for platform, library in libraries.items():
        tag, _, name = PLATFORMS[platform]
        staging = fresh(os.path.join(work, "wheel-" + platform))
        shutil.copytree(os.path.join(source, "bindings", "python", "experimentation"),
                        os.path.join(staging, "experimentation"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        for name_ in ("pyproject.toml", "README.md"):
            shutil.copy(os.path.join(source, "bindings", "python", name_), staging)
        copy_notices(source, staging)
        shutil.copy(library, os.path.join(staging, "experimentation", name))
        for companion in companions.get(platform, []):
            shutil.copy(companion, os.path.join(staging, "experimentation"))
        # A wheel of this platform alone: the package is pure Python beside its library.
        with open(os.path.join(staging, "setup.cfg"), "w") as config:
            config.write(f"[bdist_wheel]\nplat_name = {tag}\n")
        run([sys.executable, "-m", "build", "--wheel", "--no-isolation", "--outdir", out, staging],
            env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))


def npm_package(source, out, work, libraries, companions):
    staging = fresh(os.path.join(work, "npm"))
    node = os.path.join(source, "bindings", "node")
    for name in ("index.js", "index.mjs", "index.d.ts", "package.json", "README.md"):
        shutil.copy(os.path.join(node, name), staging)
    shutil.copytree(os.path.join(node, "lib"), os.path.join(staging, "lib"))
    copy_notices(source, staging)
    for platform, library in libraries.items():
        folder = os.path.join(staging, "prebuilds", platform)
        os.makedirs(folder)
        shutil.copy(library, os.path.join(folder, PLATFORMS[platform][2]))
        for companion in companions.get(platform, []):
            shutil.copy(companion, folder)
    run(["npm", "pack", "--silent", "--pack-destination", out], cwd=staging)


NUSPEC = """<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd">
  <metadata>
    <id>Experimentation</id>
    <version>{version}</version>
    <authors>experimentation developers</authors>
    <description>The experimentation library for .NET hosts, over its C interface, with the native library for each runtime.</description>
    <license type="expression">Apache-2.0</license>
    <requireLicenseAcceptance>false</requireLicenseAcceptance>
    <dependencies>
      <group targetFramework=".NETStandard2.0" />
    </dependencies>
  </metadata>
</package>
"""

CONTENT_TYPES = """<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />
  <Default Extension="nuspec" ContentType="application/octet" />
  <Default Extension="dll" ContentType="application/octet" />
  <Default Extension="so" ContentType="application/octet" />
  <Default Extension="psmdcp" ContentType="application/vnd.openxmlformats-package.core-properties+xml" />
  <Override PartName="/LICENSE" ContentType="application/octet" />
  <Override PartName="/NOTICE" ContentType="application/octet" />
</Types>
"""

RELS = """<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" Target="/Experimentation.nuspec" Id="manifest" />
  <Relationship Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="/package/services/metadata/core-properties/properties.psmdcp" Id="properties" />
</Relationships>
"""

CORE_PROPERTIES = """<?xml version="1.0" encoding="utf-8"?>
<coreProperties xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns="http://schemas.openxmlformats.org/package/2006/metadata/core-properties">
  <dc:creator>experimentation developers</dc:creator>
  <dc:identifier>Experimentation</dc:identifier>
  <version>{version}</version>
</coreProperties>
"""


def nuget_package(source, out, work, version, libraries, companions):
    staging = fresh(os.path.join(work, "nuget"))
    assembly = os.path.join(staging, "Experimentation.dll")
    run(["mcs", "-nologo", "-warnaserror", "-optimize", "-target:library", f"-out:{assembly}",
         os.path.join(source, "bindings", "dotnet", "Experimentation.cs")])
    # A .NET runtime loads DllImport("experimentation") as libexperimentation.so or
    # experimentation.dll from runtimes/<rid>/native, which it copies beside the program.
    entries = {
        "[Content_Types].xml": CONTENT_TYPES.encode(),
        "_rels/.rels": RELS.encode(),
        "Experimentation.nuspec": NUSPEC.format(version=version).encode(),
        "package/services/metadata/core-properties/properties.psmdcp":
            CORE_PROPERTIES.format(version=version).encode(),
    }
    with zipfile.ZipFile(os.path.join(out, f"Experimentation.{version}.nupkg"), "w",
                         zipfile.ZIP_DEFLATED) as package:
        for name, data in entries.items():
            package.writestr(name, data)
        package.write(assembly, "lib/netstandard2.0/Experimentation.dll")
        for platform, library in libraries.items():
            rid = PLATFORMS[platform][1]
            name = "experimentation.dll" if platform.startswith("win32") else "libexperimentation.so"
            package.write(library, f"runtimes/{rid}/native/{name}")
            for companion in companions.get(platform, []):
                package.write(companion, f"runtimes/{rid}/native/{os.path.basename(companion)}")
        for name in ("LICENSE", "NOTICE"):
            package.write(os.path.join(source, name), name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("work")
    parser.add_argument("version")
    parser.add_argument("--library", action="append", default=[], metavar="PLATFORM=FILE")
    parser.add_argument("--companion", action="append", default=[], metavar="PLATFORM=FILE")
    parser.add_argument("--only", choices=("wheel", "npm", "nuget"), action="append")
    arguments = parser.parse_args()
    libraries = dict(entry.split("=", 1) for entry in arguments.library)
    companions = {}
    for entry in arguments.companion:
        platform, companion = entry.split("=", 1)
        companions.setdefault(platform, []).append(companion)
    unknown = (set(libraries) | set(companions)) - set(PLATFORMS)
    if unknown:
        parser.error(f"unknown platforms: {', '.join(sorted(unknown))}")
    os.makedirs(arguments.out, exist_ok=True)
    only = set(arguments.only or ("wheel", "npm", "nuget"))
    if "wheel" in only:
        wheels(arguments.source, arguments.out, arguments.work, libraries, companions)
    if "npm" in only:
        npm_package(arguments.source, arguments.out, arguments.work, libraries, companions)
    if "nuget" in only:
        nuget_package(arguments.source, arguments.out, arguments.work, arguments.version, libraries,
                      companions)


if __name__ == "__main__":
    main()
