#!/usr/bin/env python3
"""Fails when a source file includes a header from a higher layer, when the pure layer
uses the toolkit, or when project headers include each other in a circle.

Layers, bottom to top: core, services, editor, highlight, workspace, commands, app. A file may include
headers of its own layer and of the layers below it.

    scripts/check_layers.py [TOP]
"""
import os
import re
import sys

LAYERS = ["core", "services", "editor", "highlight", "workspace", "commands", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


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


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    graph = {}
    for layer, rel in sources(top):
        graph.setdefault(rel, [])
        for number, bracket, target in includes(top, rel):
            where = f"{rel}:{number}"
            if bracket == "<":
                if layer == "core" and target.startswith("FL/"):
                    faults.append(f"{where}: the pure layer includes the toolkit header {target}")
                continue
            head = target.split("/", 1)[0]
            if head not in RANK:
                continue
            if RANK[head] > RANK[layer]:
                faults.append(f"{where}: {layer}/ includes {target} from the higher layer {head}/")
            if target.endswith(".h"):
                graph[rel].append(target)

    # Circles among project headers (a source including its own header is no circle).
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                cycle = path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt]
                faults.append("include circle: " + " -> ".join(cycle))
            elif state.get(nxt) is None:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if state.get(node) is None:
            visit(node, [node])

    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("check_layers: every include looks down, no circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
