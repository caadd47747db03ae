"""What the generators share: failing with the generator's name, and writing an output only when
its text changed (so an unchanged list does not rebuild what includes it)."""

import os
import sys


def fail(message):
    sys.stderr.write("%s: %s\n" % (os.path.basename(sys.argv[0]), message))
    sys.exit(1)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def split_evenly(items, parts, weight=lambda item: 1):
    """Deals `items` in order into `parts` runs of about equal total weight (some may be empty), so
    that a long generated source can be written as several files that compile side by side."""
    items = list(items)
    total = sum(weight(item) for item in items)
    runs = [[] for _ in range(parts)]
    done = 0
    for item in items:
        index = min(parts - 1, done * parts // total) if total else 0
        runs[index].append(item)
        done += weight(item)
    return runs


def parts_argument(text):
    """The number of files a generator splits a long source into, as its command line gives it."""
    try:
        parts = int(text)
    except ValueError:
        parts = 0
    if parts < 1:
        fail("the number of parts must be a positive whole number, not %r" % text)
    return parts
