#!/usr/bin/env python3
"""Shows that a program linking only some layers links no graphics library.

Reads the link line of each named target from the build (ninja's own record of
the command, or CMakeFiles/<target>.dir/link.txt for the Makefile generators)
and fails when it names Cairo, Pango, SDL or a library of the interface, or
when it does not name the library it is said to link.

Usage: check-link-lines.py BUILD_DIR NINJA|- TARGET=LIBRARY...
"""
import os
import re
import subprocess
import sys

FORBIDDEN = re.compile(r"cairo|pango|SDL2|libvexlo_(uikit|services|toolkit|screens)\.a", re.I)


def link_line(build, ninja, target):
    if ninja != "-":
        commands = subprocess.run([ninja, "-C", build, "-t", "commands", target], check=True,
                                  capture_output=True, text=True).stdout.strip().splitlines()
        return commands[-1] if commands else ""
    for folder, _, files in os.walk(build):
        if os.path.basename(folder) == target + ".dir" and "link.txt" in files:
            with open(os.path.join(folder, "link.txt"), encoding="utf-8") as text:
                return text.read()
    return ""


def main():
    build, ninja, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
    problems = []
    for pair in pairs:
        target, library = pair.split("=")
        line = link_line(build, ninja, target)
        if "lib" + library + ".a" not in line:
            problems.append(f"{target}: no link line naming lib{library}.a found")
        for found in sorted(set(m.group(0) for m in FORBIDDEN.finditer(line))):
            problems.append(f"{target}: links {found}")
        print(f"{target}: {line}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
