"""A reader of ZQ-XML device definitions that builds the component trees the
program builds from them, for checking the speaker definitions file.

It follows the program's reader: expat without namespace processing (tags
keep their "zq:" and "xi:" prefixes), the root's xi:include children merged
section by section, lookups that take the first element of an id, parameter
list chains with "inherit" and "mixin", template chains, zq:foreach loops with
their variables substituted into component ids and names, and tags numbered
from a list's "starttag" where a parameter gives none.
"""

import json
import math
import os
import re
import xml.parsers.expat

PARAM_TYPES = ["toggle", "int", "list", "float", "string", "alias", "color"]
PARAM_FLAGS = [("bipolar", 1), ("storable", 2), ("private", 4), ("linkable", 8), ("mutable", 16), ("readonly", 32),
               ("user1", 64), ("user2", 128)]


class ModelError(Exception):
    pass


class Element:
    def __init__(self, tag, attrs, parent=None):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text = ""
        self.line = 0

    def get(self, name):
        return self.attrs.get(name, "")

    @property
    def id(self):
        return self.get("id")

    def first(self, tag):
        return next((c for c in self.children if c.tag == tag), None)

    def iter(self):
        yield self
        for c in self.children:
            yield from c.iter()


def parse_file(path):
    """Reads one file into an element tree; answers (root, processing instructions)."""
    parser = xml.parsers.expat.ParserCreate()
    stack = []
    result = {"root": None, "pis": []}

    def start(tag, attrs):
        el = Element(tag, attrs, stack[-1] if stack else None)
        el.line = parser.CurrentLineNumber
        if stack:
            stack[-1].children.append(el)
        else:
            result["root"] = el
        stack.append(el)

    def end(tag):
        stack.pop()

    def chars(data):
        if stack:
            stack[-1].text += data

    def pi(target, data):
        result["pis"].append((target, data))

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = chars
    parser.ProcessingInstructionHandler = pi
    with open(path, "rb") as f:
        parser.ParseFile(f)
    root = result["root"]
    if root is None or root.tag != "zq:ComponentModel":
        raise ModelError(f"{path}: the first element is not zq:ComponentModel")
    return root, result["pis"]


def parse_number(text):
    """The reader's number rule: "#" and hex digits, else the longest decimal prefix; None when not given."""
    if text.startswith("#"):
        digits = re.match(r"[0-9a-fA-F]*", text[1:]).group(0)
        value = int(digits[-16:], 16) if digits else 0
        return float(value - (1 << 64) if value >= 1 << 63 else value)
    m = re.match(r"\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", text)
    return float(m.group(0)) if m else None


def parse_int(text):
    m = re.match(r"\s*[-+]?\d+", text)
    return int(m.group(0)) if m else None


def flag_words(text, table=PARAM_FLAGS):
    return {word for word, _ in table if word in text}


class Model:
    SECTIONS = ("zq:Definitions", "zq:Parameters", "zq:Templates")

    def __init__(self, path):
        self.path = path
        self.root, self.pis = parse_file(path)
        self.includes = [c for c in self.root.children if c.tag == "xi:include"]
        self.included_files = []
        for inc in self.includes:
            inc_path = os.path.join(os.path.dirname(path), inc.get("href"))
            if not os.path.exists(inc_path):
                raise ModelError(f"include {inc.get('href')} not found")
            other, pis = parse_file(inc_path)
            self.pis += pis
            self.included_files.append(inc_path)
            for name in self.SECTIONS:
                src = other.first(name)
                if src is not None:
                    dst = self.section(name)
                    for c in src.children:
                        c.parent = dst
                        dst.children.append(c)

    def section(self, name):
        s = self.root.first(name)
        if s is None:
            s = Element(name, {}, self.root)
            self.root.children.append(s)
        return s

    def _first_by_id(self, section, id_):
        if not id_:
            return None
        return next((c for c in self.section(section).children if c.id == id_), None)

    def find_definition(self, id_, tag):
        el = self._first_by_id("zq:Definitions", id_)
        return el if el is not None and el.tag == tag else None

    def find_param_list(self, id_):
        return self._first_by_id("zq:Parameters", id_)

    def find_template(self, id_):
        return self._first_by_id("zq:Templates", id_)

    def param_list_chain(self, id_):
        chain, name, seen = [], id_, set()
        while name and name not in seen:
            seen.add(name)
            lst = self.find_param_list(name)
            if lst is None:
                break
            chain.append(lst)
            mixin = self.find_param_list(lst.get("mixin")) if lst.get("mixin") else None
            if mixin is not None:
                chain.append(mixin)
            name = lst.get("inherit")
        return list(reversed(chain))

    def param_list_params(self, id_):
        return [c for lst in self.param_list_chain(id_) for c in lst.children]

    def component_params(self, component):
        name = component.get("paramlist")
        if not name:
            template = self.find_template(component.get("template"))
            name = template.get("paramlist") if template is not None else ""
        params = self.param_list_params(name)
        inline = component.first("zq:ParamList")
        if inline is not None:
            params += inline.children
        return params

    def template_chain(self, id_):
        t = self.find_template(id_)
        if t is None:
            return []
        chain = [t]
        while chain[0].get("inherit"):
            base = self.find_template(chain[0].get("inherit"))
            if base is None or base in chain:
                break
            chain.insert(0, base)
        return chain

    def resolve_range(self, param):
        fields = ("min", "max", "mid", "def", "steps")
        own = {k: parse_number(param.get(k)) for k in fields}
        if param.get("type") == "int":
            for k in ("min", "max", "def"):
                if own[k] is not None:
                    own[k] = math.floor(own[k])
        rec = {"min": 0.0, "max": 1.0, "mid": 0.0, "def": None, "steps": 0, "units": "", "curve": ""}
        rng = self.find_definition(param.get("range"), "zq:Range")
        if rng is not None:
            base = {k: parse_number(rng.get(k)) for k in fields}
            for k in fields:
                if base[k] is not None:
                    rec[k] = base[k]
            if rec["def"] is None:
                rec["def"] = rec["min"]
            rec["units"], rec["curve"] = rng.get("units"), rng.get("curve")
        for k in fields:
            if own[k] is not None:
                rec[k] = own[k]
        if rec["def"] is None:
            rec["def"] = rec["min"]
        if param.get("units"):
            rec["units"] = param.get("units")
        if param.get("curve"):
            rec["curve"] = param.get("curve")
        rec["steps"] = int(rec["steps"])
        return rec

    def string_list(self, id_):
        lst = self.find_definition(id_, "zq:StringList")
        return None if lst is None else [c.get("text") for c in lst.children if c.tag == "zq:String"]

    def data_of(self, component):
        if component.get("classdata"):
            data = self.find_definition(component.get("classdata"), "zq:Data")
        else:
            data = component.first("zq:Data")
        if data is None or data.get("type") not in ("", "application/json"):
            return None
        return json.loads(data.text.strip())


class Param:
    def __init__(self, model, element):
        self.element = element
        self.name = element.id
        type_ = element.get("type")
        self.type = type_ if type_ in PARAM_TYPES else "toggle"
        self.flags = flag_words(element.get("flags"))
        self.tag_given = parse_int(element.get("tag")) is not None
        self.tag = self._tag()
        self.range = model.resolve_range(element)
        self.items = model.string_list(self.range["units"]) if self.type == "list" else None

    def _tag(self):
        if self.tag_given:
            return parse_int(self.element.get("tag"))
        parent = self.element.parent
        if parent is not None and parent.tag == "zq:ParamList":
            return (parse_int(parent.get("starttag")) or 0) + parent.children.index(self.element)
        return -1


class Component:
    def __init__(self, name, title="", classname="", parent=None):
        self.name = name
        self.title = title
        self.classname = classname
        self.parent = parent
        self.params = []
        self.children = []
        self.data = None

    @property
    def path(self):
        names = []
        c = self
        while c is not None:
            names.append(c.name)
            c = c.parent
        return "/".join(reversed(names))

    def child(self, name):
        return next((c for c in self.children if c.name == name), None)

    def at(self, path):
        c = self
        for step in path.split("/"):
            if step == "..":
                c = c.parent
            elif step:
                c = c.child(step)
            if c is None:
                return None
        return c

    def param(self, name):
        return next((p for p in self.params if p.name == name), None)

    def params_by_tag(self, tag):
        return [p for p in self.params if p.tag == tag]

    def find_parameter(self, path):
        """A parameter path below this component, ".." allowed, as the block components resolve it."""
        comp_part, _, name = path.rpartition("/")
        comp = self.at(comp_part) if comp_part else self
        return comp.param(name) if comp is not None else None

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


class Builder:
    def __init__(self, model):
        self.model = model
        self.variables = []

    def substitute(self, text):
        for name, value in reversed(self.variables):
            text = text.replace(name, value)
        return text

    def build(self, template_name, root_name="Speaker"):
        chain = self.model.template_chain(template_name)
        if not chain:
            raise ModelError(f"template {template_name} not found")
        root = Component(root_name)
        for t in chain:
            root.params += [Param(self.model, p) for p in self.model.param_list_params(t.get("paramlist"))]
            self.walk(root, t)
        return root

    def walk(self, parent, element):
        for child in element.children:
            if child.tag == "zq:Component":
                c = self.create(parent, child)
                if child.get("template") or child.children:
                    for t in self.model.template_chain(child.get("template")):
                        self.walk(c, t)
                    self.walk(c, child)
            elif child.tag == "zq:foreach":
                self.expand_foreach(parent, child)
            elif child.tag == "zq:foreachparam":
                raise ModelError("zq:foreachparam is not read by this checker")
            else:
                self.walk(parent, child)

    def create(self, parent, element):
        name = self.substitute(element.id).replace("/", ".")
        c = Component(name, self.substitute(element.get("name")), element.get("classname"), parent)
        parent.children.append(c)
        c.params = [Param(self.model, p) for p in self.model.component_params(element) if p.tag == "zq:Param"]
        c.data = self.model.data_of(element)
        return c

    def expand_foreach(self, parent, element):
        var = [element.id, ""]
        self.variables.append(var)
        lo = int(parse_number(element.get("min")) or 0)
        hi = int(parse_number(element.get("max")) or 0)
        for i in range(lo, hi + 1):
            var[1] = str(i)
            self.walk(parent, element)
        del self.variables[next(i for i, v in enumerate(self.variables) if v is var)]


def build(path, template_name):
    return Builder(Model(path)).build(template_name)


def describe(component):
    """The device parameters below a built component, one record each, in tree order."""
    for c in component.walk():
        for p in c.params:
            r = p.range
            yield {"path": f"{c.path}/{p.name}", "type": p.type, "tag": p.tag, "flags": sorted(p.flags),
                   "min": r["min"], "max": r["max"], "def": r["def"], "units": r["units"], "curve": r["curve"],
                   "items": p.items}


if __name__ == "__main__":
    # zqmodel.py DEFINITIONS TEMPLATE: the device parameters of one template's tree, one JSON record a line.
    import sys
    if len(sys.argv) != 3:
        sys.exit("usage: zqmodel.py DEFINITIONS TEMPLATE")
    for record in describe(build(sys.argv[1], sys.argv[2])):
        print(json.dumps(record))
