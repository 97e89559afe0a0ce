#!/usr/bin/env python3
"""Gathers the Windows program with exactly the DLLs and Qt plugins it loads into a staging folder, and writes the
installer's lists of the files to install and to remove.

usage: stage_app.py OBJDUMP PROGRAM QT_PREFIX RUNTIME_FOLDERS STAGE PLUGIN...

RUNTIME_FOLDERS: the toolchain's DLL folders, ';'-separated, searched after Qt's for DLLs a file imports.
PLUGIN: a plugin path below Qt's plugins folder (platforms/qwindows.dll), installed at the same place beside the
program, where Qt looks for plugins first.
Every imported DLL found in none of those folders is the system's own and is not installed."""

import pathlib
import re
import shutil
import subprocess
import sys


def imported_dlls(objdump, binary):
    listing = subprocess.run([objdump, "-p", str(binary)], check=True, capture_output=True, text=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)$", listing, re.MULTILINE)


def main():
    objdump, program, qt_prefix, runtime_folders, stage = sys.argv[1:6]
    plugins = sys.argv[6:]
    qt_prefix = pathlib.Path(qt_prefix)
    stage = pathlib.Path(stage)
    search = [qt_prefix / "bin"] + [pathlib.Path(f) for f in runtime_folders.split(";") if f]
    # Windows matches DLL names without regard to case.
    available = {}
    for folder in search:
        if folder.is_dir():
            for dll in folder.glob("*.dll"):
                available.setdefault(dll.name.lower(), dll)

    if stage.exists():
        shutil.rmtree(stage)
    stage.mkdir(parents=True)
    installed = []  # relative paths, in install order

    def install(source, relative):
        target = stage / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source, target)
        installed.append(relative)

    pending = [pathlib.Path(program)]
    install(program, pathlib.PurePosixPath(pathlib.Path(program).name))
    for plugin in plugins:
        source = qt_prefix / "plugins" / plugin
        if not source.is_file():
            sys.exit(f"stage_app.py: no Qt plugin {source}")
        install(source, pathlib.PurePosixPath(plugin))
        pending.append(source)
    seen = set()
    while pending:
        for name in imported_dlls(objdump, pending.pop()):
            key = name.lower()
            if key in seen or key not in available:
                continue
            seen.add(key)
            install(available[key], pathlib.PurePosixPath(available[key].name))
            pending.append(available[key])

    def windows(relative):
        return "" if str(relative) == "." else "\\" + str(relative).replace("/", "\\")

    folders = sorted({p.parent for p in installed if str(p.parent) != "."}, key=lambda p: -len(p.parts))
    with open(stage.parent / "install-files.nsh", "w", encoding="utf-8") as out:
        for relative in installed:
            out.write(f'SetOutPath "$INSTDIR{windows(relative.parent)}"\n')
            out.write(f'File "{stage / relative}"\n')
        out.write('SetOutPath "$INSTDIR"\n')
    with open(stage.parent / "uninstall-files.nsh", "w", encoding="utf-8") as out:
        for relative in installed:
            out.write(f'Delete "$INSTDIR{windows(relative)}"\n')
        for folder in folders:
            out.write(f'RMDir "$INSTDIR{windows(folder)}"\n')
    with open(stage.parent / "installed-files.txt", "w", encoding="utf-8") as out:
        out.writelines(f"{relative}\n" for relative in installed)


if __name__ == "__main__":
    main()
