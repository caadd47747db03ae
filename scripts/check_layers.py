#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or test code.

The layers, lowest first, are written once here; a folder may include headers of its own layer
and of every layer below it. Folders inside one entry (separated by spaces) form one layer and may
include each other. Every folder with C++ code under the checked roots must be listed, so that a
new folder gets its place on purpose.
"""
import os
import re
import sys

LAYERS = [
    "engine",
    "framework/core",
    "framework/res",
    "framework/components",
    "framework/ui",
    "framework/app",
    "framework/net",
    "framework/update",
    "game/data",
    "game/ui/bindings",
    "game/shell",
    "game/platform",
    "game/devtools game/devtools/debugger",
    "game/board",
    "game/board_world",
    "game/board_ui",
    "game/lobby",
    "game/cashout",
    "game/store",
    "game/app",
    "server",
    "apps",
]
ROOTS = ("engine", "framework", "game", "server", "apps")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """Index of the layer a repository path belongs to (the longest matching folder)."""
    best, best_len = None, -1
    for index, entry in enumerate(LAYERS):
        for folder in entry.split():
            if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
                best, best_len = index, len(folder)
    return best


def main(repo):
    failures = []
    for root in ROOTS:
        for dirpath, _, names in os.walk(os.path.join(repo, root)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), repo)
                own = layer_of(rel)
                if own is None:
                    failures.append(f"{rel}: its folder has no layer in scripts/check_layers.py")
                    continue
                with open(os.path.join(repo, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target.startswith("tests/"):
                            failures.append(f"{rel}:{number}: includes {target} (test code)")
                            continue
                        if not target.startswith(ROOTS):
                            continue  # a header of the same folder, a generated one or a library's
                        other = layer_of(target)
                        if other is not None and other > own:
                            failures.append(
                                f"{rel}:{number}: includes {target} "
                                f"({LAYERS[other]} is above {LAYERS[own]})")
    for failure in failures:
        print(failure)
    if failures:
        print(f"layer check: {len(failures)} wrong-way include(s)")
        return 1
    print("layer check: every include points down or across")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
