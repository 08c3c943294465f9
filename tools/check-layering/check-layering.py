#!/usr/bin/env python3
"""Keeps the include graph a ladder.

Every source file belongs to a unit (a layer, or a rung of the interface
stand-ins). A file may include its own unit and the units below it, never a
unit above it or a peer on the same rung. The toolkit and the screens are made
of folders by concern, which may include each other, except that no screen
folder includes the shell, which sits on top of them. Components (a header with its
source) must not include each other in a cycle, even inside one unit. Cairo
and Pango stay behind the drawing, text and rendering rungs (and the layer
rung's sources, which draw the layer tree); above them, drawing goes through
the context type of the drawing rung.

Usage: check-layering.py [REPOSITORY_ROOT]; prints each violation and exits 1
when there is any.
"""
import os
import re
import sys

# Bottom first. Units on one line are peers: neither may include the other.
LADDER = [
    ["platform/foundation"],
    ["platform/network"],
    ["platform/uikit/geometry"],
    ["platform/uikit/drawing"],
    ["platform/uikit/text"],
    ["platform/uikit/layers"],
    ["platform/uikit/views"],
    ["platform/uikit/controls"],
    ["platform/uikit/scrolling"],
    ["platform/uikit/controllers"],
    ["platform/uikit/rendering"],
    ["platform/services"],
    ["core", "toolkit"],
    ["screens"],
    ["app"],
]
# A layer made of folders by concern: each file lives in one of them. The
# folders of one layer are its units and may include each other.
FOLDERS = {
    "toolkit": ["pager", "pull-table", "share-sheet", "controls", "quick-setup", "controllers"],
    "screens": ["home", "results", "web", "apps", "more", "root", "common", "shell"],
}
# A folder on top of its layer: the layer's other folders never include it.
# The shell starts the application and installs what the screens use.
ON_TOP = {"screens": "shell"}
# Folders that sit on top of everything and are not checked for direction.
TOP = ("tests/", "bench/", "fuzz/", "tools/")
SOURCES = (".h", ".cpp")
# Cycles kept on purpose, each with its reason.
ACCEPTED_CYCLES = [
    # The root object and the class objects describe each other, as on the
    # platform: every object answers its class, and NSObject is a class too.
    {"platform/foundation/NSObject", "platform/foundation/NSClass", "platform/foundation/NSClassRegistry"},
    # A view owns its gesture recognisers, which follow its touches and report
    # to it: the platform designs the three as one unit.
    {"platform/uikit/views/UIView", "platform/uikit/views/UIGestureRecognizer", "platform/uikit/views/UITouch"},
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Headers that may name Cairo or Pango, and sources that may call them.
GRAPHICS_LIBRARY = re.compile(r"^(cairo|pango)")
GRAPHICS_HOMES = ("platform/uikit/drawing/", "platform/uikit/text/", "platform/uikit/rendering/")
GRAPHICS_SOURCE_HOMES = GRAPHICS_HOMES + ("platform/uikit/layers/",)


def rank_of(path):
    """(rung, unit) of a file, or None for the folders on top."""
    best = None
    for rung, units in enumerate(LADDER):
        for unit in units:
            if path.startswith(unit + "/") and (best is None or len(unit) > len(best[1])):
                best = (rung, unit)
    return best


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for name in files:
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), root)


def check_direction(path, included, problems):
    own, target = rank_of(path), rank_of(included)
    if own is None or target is None or own[1] == target[1]:
        return
    if target[0] > own[0]:
        problems.append(f"{path}: includes {included}, which is above it ({target[1]} over {own[1]})")
    elif target[0] == own[0]:
        problems.append(f"{path}: includes {included}, a peer on its rung ({target[1]} beside {own[1]})")


def check_graphics(path, included, problems):
    if not GRAPHICS_LIBRARY.match(included) or path.startswith(TOP):
        return
    homes = GRAPHICS_SOURCE_HOMES if path.endswith(".cpp") else GRAPHICS_HOMES
    if not path.startswith(homes):
        problems.append(f"{path}: includes <{included}>; drawing goes through the context type of platform/uikit/drawing")


def check_on_top(path, included, problems):
    layer, _, rest = path.partition("/")
    top = ON_TOP.get(layer)
    if top is None or rest.split("/")[0] == top:
        return
    if included.startswith(f"{layer}/{top}/"):
        problems.append(f"{path}: includes {included}; {layer}/{top} sits on top of {layer}, only it includes itself")


def check_folder(path, problems):
    layer, _, rest = path.partition("/")
    if layer in FOLDERS and rest.split("/")[0] not in FOLDERS[layer]:
        problems.append(f"{path}: outside the folders of {layer} ({', '.join(FOLDERS[layer])})")


def component(path):
    """A header with its source. A mutable class belongs with its immutable base
    (NSMutableAttributedString with NSAttributedString), as the platform pairs
    them: the base's mutableCopy makes the mutable one."""
    folder, name = os.path.split(os.path.splitext(path)[0])
    if name.startswith("NSMutable"):
        name = "NS" + name[len("NSMutable"):]
    return os.path.join(folder, name)


def cycles(edges):
    """Strongly connected components with more than one member (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for succ in edges.get(node, ()):
            if succ not in index:
                visit(succ)
                low[node] = min(low[node], low[succ])
            elif succ in on_stack:
                low[node] = min(low[node], index[succ])
        if low[node] == index[node]:
            members = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.append(member)
                if member == node:
                    break
            if len(members) > 1:
                found.append(sorted(members))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    problems, edges = [], {}
    for path in sorted(source_files(root)):
        check_folder(path, problems)
        with open(os.path.join(root, path), encoding="utf-8") as text:
            includes = INCLUDE.findall(text.read())
        for kind, included in includes:
            if kind == "<":
                check_graphics(path, included, problems)
                continue
            check_direction(path, included, problems)
            check_on_top(path, included, problems)
            if component(included) != component(path):
                edges.setdefault(component(path), set()).add(component(included))
    for members in cycles(edges):
        if not members[0].startswith(TOP) and set(members) not in ACCEPTED_CYCLES:
            problems.append("include cycle between " + ", ".join(members))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layering: {len(problems)} problem(s)")
        return 1
    print("check-layering: the include graph is a ladder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
