#!/usr/bin/env python3
"""Gathers the Windows program with exactly the DLLs and Qt plugins it loads into a staging folder, and writes the
installer's lists of the files to install and to remove.

usage: stage_app.py [--strip STRIP] [--license NAME=FILE]... [--file RELATIVE=FILE]... OBJDUMP PROGRAM QT_PREFIX RUNTIME_FOLDERS STAGE PLUGIN...

RUNTIME_FOLDERS: the toolchain's DLL folders, ';'-separated, searched after Qt's for DLLs a file imports.
PLUGIN: a plugin path below Qt's plugins folder (platforms/qwindows.dll), installed at the same place beside the
program, where Qt looks for plugins first.
Every imported DLL found in none of those folders is the system's own and is not installed.
--strip: the staged copies of the program and the DLLs lose their debug information and symbols (the files in the
build tree keep theirs, for reading backtraces).
--license: a bundled component's licence text, installed as licenses/NAME.txt; all of them, in the order given,
also go into licenses-page.txt beside the stage, the text of the installer's licence page.
--file: a data file installed as it is at RELATIVE beside the program (translations/qtbase_zh_CN.qm)."""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys


def imported_dlls(objdump, binary):
    listing = subprocess.run([objdump, "-p", str(binary)], check=True, capture_output=True, text=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)$", listing, re.MULTILINE)


def write_licenses(stage, licenses):
    """Stages each licence text and writes the licence page: UTF-8 with a byte order mark and CR LF line ends, as
    the installer's text box reads them. Returns the staged files' relative paths."""
    page = []
    staged = []
    for name, source in licenses:
        text = pathlib.Path(source).read_text(encoding="utf-8")
        target = stage / "licenses" / f"{name}.txt"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8", newline="\r\n")
        staged.append(pathlib.PurePosixPath("licenses", target.name))
        page.append(f"{name}\n{'=' * len(name)}\n\n{text.rstrip()}\n")
    (stage.parent / "licenses-page.txt").write_text("\n\n".join(page), encoding="utf-8-sig", newline="\r\n")
    return staged


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--strip")
    parser.add_argument("--license", action="append", default=[], type=lambda text: tuple(text.split("=", 1)))
    parser.add_argument("--file", action="append", default=[], type=lambda text: tuple(text.split("=", 1)))
    parser.add_argument("objdump")
    parser.add_argument("program")
    parser.add_argument("qt_prefix", type=pathlib.Path)
    parser.add_argument("runtime_folders")
    parser.add_argument("stage", type=pathlib.Path)
    parser.add_argument("plugins", nargs="*")
    arguments = parser.parse_args()
    objdump, program, qt_prefix, stage = arguments.objdump, arguments.program, arguments.qt_prefix, arguments.stage
    search = [qt_prefix / "bin"] + [pathlib.Path(f) for f in arguments.runtime_folders.split(";") if f]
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

    def install(source, relative, binary=True):
        target = stage / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source, target)
        if binary and arguments.strip:
            subprocess.run([arguments.strip, "--strip-unneeded", str(target)], check=True)
        installed.append(relative)

    pending = [pathlib.Path(program)]
    install(program, pathlib.PurePosixPath(pathlib.Path(program).name))
    for plugin in arguments.plugins:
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

    for relative, source in arguments.file:
        install(source, pathlib.PurePosixPath(relative), binary=False)
    installed.extend(write_licenses(stage, arguments.license))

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
