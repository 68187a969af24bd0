#!/usr/bin/env bash
# Fails when a source file includes a header of a library that comes later in the building
# order of src/CMakeLists.txt: every '#include "<folder>/..."' must name the file's own library
# or one built before it. Folders joined in one library (one file(GLOB_RECURSE ...) list) share
# a place; platform layers count by their own folder (platform/<layer>).
#
#   bash scripts/check-include-order.sh
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PYTHON'
import os
import re
import sys

# The libraries' places, in the order src/CMakeLists.txt builds them.
places = {}
def place(folder, level):
    key = "/".join(folder.split("/")[:2]) if folder.startswith("platform/") else folder.split("/")[0]
    places.setdefault(key, level)

level = 0
text = open("src/CMakeLists.txt").read()
for statement in re.finditer(r"(\w+)\(([^)]*)\)", text):
    command, arguments = statement.group(1), statement.group(2).split()
    if command == "qv_add_subsystem" and len(arguments) >= 2:
        level += 1
        place(arguments[1], level)
    elif command == "file" and arguments and arguments[0] == "GLOB_RECURSE":
        level += 1
        for argument in arguments:
            found = re.search(r"\$\{CMAKE_CURRENT_SOURCE_DIR\}/([\w/]+)/\*\.cpp", argument)
            if found:
                place(found.group(1), level)
    elif command in ("add_library", "add_executable"):
        sources = [a for a in arguments if a.endswith(".cpp") and "/" in a and "$" not in a]
        if sources:
            level += 1
            place(os.path.dirname(sources[0]), level)

def key_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" and len(parts) > 1 else parts[0]

include = re.compile(r'^\s*#\s*include\s+"([\w]+/[^"]+)"')
failures = []
for root, _, files in os.walk("src"):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(root, name)
        own = key_of(os.path.relpath(path, "src"))
        if own not in places:
            failures.append(f"{path}: folder {own} is not built by src/CMakeLists.txt")
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = include.match(line)
                if not match:
                    continue
                target = key_of(match.group(1))
                if target in places and places[target] > places[own]:
                    failures.append(f"{path}:{number}: {own} includes {match.group(1)}, "
                                    f"a library built after it")
for failure in failures:
    print(failure)
if failures:
    print(f"check-include-order: {len(failures)} include(s) run up the library order", file=sys.stderr)
    sys.exit(1)
print("check-include-order: every include follows the library order")
PYTHON
