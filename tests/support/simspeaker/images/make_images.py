#!/usr/bin/python3
"""Writes the device images of the simulated speakers from the speaker
definitions: one JSON file per family with every device parameter of its
template, by path, with its type, range, units, curve, default, flags, tag,
items and default position. Run by hand when the definitions change:

    make_images.py speaker/model/resources/tolvadefs.xml tests/support/simspeaker/images
"""

import json
import math
import os
import sys
import xml.etree.ElementTree as ET

ZQ = "{urn:zeltcontrol:zq-xml}"
XI = "{http://www.w3.org/2001/XInclude}"

# Device type, template and the name of the speaker component below the root.
FAMILIES = [
    ("ZeltJ5", "ZeltSpeaker"),
    ("ZeltJ6", "ZeltJ6Speaker"),
    ("KV2", "Speaker"),
]
SPEAKER = "Speaker"


def load(path):
    root = ET.parse(path).getroot()
    for include in list(root.iter(XI + "include")):
        included = ET.parse(os.path.join(os.path.dirname(path), include.get("href"))).getroot()
        root.extend(list(included))
    return root


def position(param, value):
    kind = param["type"]
    if kind == "string":
        return 0.0
    if kind == "toggle":
        return 1.0 if value else 0.0
    if kind == "list":
        count = len(param.get("list", []))
        return value / (count - 1) if count > 1 else 0.0
    low, high = param["min"], param["max"]
    if high == low:
        return 0.0
    if param.get("curve") == "log" and low > 0:
        return math.log(value / low) / math.log(high / low)
    return (value - low) / (high - low)


def main():
    source, target = sys.argv[1], sys.argv[2]
    root = load(source)
    ranges = {r.get("id"): r for r in root.iter(ZQ + "Range")}
    lists = {l.get("id"): [s.get("text") for s in l.iter(ZQ + "String")] for l in root.iter(ZQ + "StringList")}
    paramlists = {p.get("id"): p for p in root.iter(ZQ + "ParamList")}
    templates = {t.get("id"): t for t in root.iter(ZQ + "Template")}

    def params_of(list_id):
        element = paramlists[list_id]
        inherited = params_of(element.get("inherit")) if element.get("inherit") else []
        return inherited + list(element.findall(ZQ + "Param"))

    def describe(path, element):
        kind = element.get("type")
        param = {"path": path, "type": kind, "tag": int(element.get("tag", "0"))}
        words = element.get("flags", "").split()
        param["flags"] = words
        rng = ranges.get(element.get("range")) if element.get("range") else None
        if kind in ("float", "int"):
            source = rng if rng is not None else element
            param["min"] = float(source.get("min", "0"))
            param["max"] = float(source.get("max", "1"))
            param["units"] = (rng.get("units") if rng is not None else element.get("units")) or ""
            param["curve"] = (rng.get("curve") if rng is not None else element.get("curve")) or ""
            default = element.get("def") or (rng.get("def") if rng is not None else None) or str(param["min"])
            param["default"] = float(default)
        elif kind == "list":
            param["list"] = lists.get(element.get("units"), [])
            param["default"] = int(element.get("def", "0"))
        elif kind == "toggle":
            param["default"] = int(element.get("def", "0"))
        else:
            param["default"] = element.get("def", "")
        param["position"] = round(position(param, param["default"]), 7)
        return param

    def lineage(template_id):
        """The template and those it inherits from, the furthest first."""
        template = templates[template_id]
        return (lineage(template.get("inherit")) if template.get("inherit") else []) + [template]

    def walk(template_id, prefix, out):
        # The nearest parameter list counts (a list inherits its own parent's);
        # the components of every template in the line follow, the furthest first.
        chain = lineage(template_id)
        paramlist = next((t.get("paramlist") for t in reversed(chain) if t.get("paramlist")), None)
        if paramlist:
            for element in params_of(paramlist):
                out.append(describe(prefix + "/" + element.get("id"), element))
        for template in chain:
            components(template, prefix, out)

    def components(parent, prefix, out, variable=None, number=None):
        for child in parent:
            if child.tag == ZQ + "foreach":
                for n in range(int(child.get("min")), int(child.get("max")) + 1):
                    components(child, prefix, out, child.get("id"), str(n))
            elif child.tag == ZQ + "Component":
                name = child.get("id")
                if variable:
                    name = name.replace(variable, number)
                path = prefix + "/" + name
                if child.get("template"):
                    walk(child.get("template"), path, out)
                if child.get("paramlist"):
                    for element in params_of(child.get("paramlist")):
                        out.append(describe(path + "/" + element.get("id"), element))
                components(child, path, out, variable, number)

    for family, template in FAMILIES:
        params = []
        walk(template, SPEAKER, params)
        with open(os.path.join(target, family + ".json"), "w") as out:
            # One parameter a line: diffs show what changed.
            out.write('{"type": %s, "template": %s, "parameters": [\n' % (json.dumps(family), json.dumps(template)))
            out.write(",\n".join(" " + json.dumps(p) for p in params))
            out.write("\n]}\n")


if __name__ == "__main__":
    main()
