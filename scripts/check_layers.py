#!/usr/bin/env python3
"""Fails when a source file includes a header from a higher layer, when a lower layer
uses more of the toolkit than it may, or when files depend on each other in a circle.

Layers, bottom to top: core, services, editor, highlight, workspace, commands, app. A
file may include headers of its own layer and of the layers below it. core/ uses no
toolkit header; services/ only the event loop (FL/Fl.H), no widget.

A file's header and its source are one unit (folder/name). A unit depends on every
unit whose header it includes, in its header or in its source. Because every unit has
a header of its own, a call from one file into another shows as such an include, so a
circle of units is a circle of calls; none may exist, within a layer or across.

    scripts/check_layers.py [TOP]
"""
import os
import re
import sys

LAYERS = ["core", "services", "editor", "highlight", "workspace", "commands", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The toolkit headers a layer may include; None: any.
TOOLKIT = {"core": set(), "services": {"FL/Fl.H"}}


def sources(top):
    for layer in LAYERS:
        folder = os.path.join(top, layer)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith((".h", ".cpp")):
                yield layer, f"{layer}/{name}"


def includes(top, rel):
    with open(os.path.join(top, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def unit(rel):
    return os.path.splitext(rel)[0]


def circles(graph):
    """Each circle of the graph once, as a list of units that starts and ends with the
    same one."""
    found = []
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                found.append(path[path.index(nxt):] + [nxt])
            elif state.get(nxt) is None:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if state.get(node) is None:
            visit(node, [node])
    return found


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    graph = {}
    for layer, rel in sources(top):
        me = unit(rel)
        graph.setdefault(me, set())
        for number, bracket, target in includes(top, rel):
            where = f"{rel}:{number}"
            if bracket == "<":
                allowed = TOOLKIT.get(layer)
                if allowed is not None and target.startswith("FL/") and target not in allowed:
                    what = "the toolkit" if not allowed else "a toolkit header besides the event loop"
                    faults.append(f"{where}: {layer}/ includes {target}: {layer}/ uses no more of {what}")
                continue
            head = target.split("/", 1)[0]
            if head not in RANK:
                continue
            if RANK[head] > RANK[layer]:
                faults.append(f"{where}: {layer}/ includes {target} from the higher layer {head}/")
            if target.endswith(".h") and unit(target) != me:
                graph[me].add(unit(target))

    for circle in circles(graph):
        faults.append("circle of files: " + " -> ".join(circle))

    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("check_layers: every include looks down, no circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
