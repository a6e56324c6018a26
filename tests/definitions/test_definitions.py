"""Checks of the speaker definitions: the trees they build hold every parameter
the speaker classes bind, by tag and by name, exactly once where it is looked
up; the data of every block names parameters that exist; and the file keeps
to what the program's reader takes in.

    /usr/bin/python3 -m unittest test_definitions   (DEFINITIONS=<path of tolvadefs.xml>)
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zqmodel  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFINITIONS = os.environ.get("DEFINITIONS",
                             os.path.join(HERE, "..", "..", "speaker", "model", "resources", "tolvadefs.xml"))

ZELT_TEMPLATES = ("ZeltSpeaker", "ZeltJ6Speaker", "GroupSettings")
KV_TEMPLATE = "Speaker"

# Tags bound per component, from the binding tables of the Zelt and KV speaker classes.
ZELT_BINDING = {
    "": [10, 20, 23, 24, 39, 32, 30, 21, 27, 46, 47, 48, 49],
    "line/ch1": [8, 3, 1, 2, 4, 5],
    "line/ch1/limit": [1],
    "line/ch1/comp": [8],
}
KV_BINDING = {
    "": [9, 19, 22, 23, 33, 30, 27, 20, 26],
    "line/ch1": [8, 3, 1, 2, 4, 5],
    "line/ch1/limit": [1],
}
OUTPUT_BINDING = [11, 10]
# The firmware update block: start, message, the device's two status texts, update status.
FIRMWARE_BINDING = [0, 1, 2, 3, 7]
# The Wi-Fi hand-off: network name, password (strings) and the join trigger, never storable.
WIFI_HANDOFF = [("wifi_ssid", 60, "string"), ("wifi_password", 61, "string"), ("wifi_join", 62, "toggle")]
# Tags the group settings give meaning to, and the factory-reset trigger every speaker has.
GROUP_TAGS = [12, 13, 19, 20, 31, 34, 35, 36, 43, 44]
FACTORY_RESET_TAG = 44

# Block classes by the accessor paths below the speaker.
INPUT_BLOCKS = {
    "eq": ("ZeltEqComponent", "TolvaEqComponent"),
    "notch": ("ZeltEqComponent", "TolvaEqComponent"),
    "inputfilters": ("XOverComponent",),
    "limit": ("LimiterComponent",),
}
ZELT_INPUT_BLOCKS = dict(INPUT_BLOCKS, groupeq=("ZeltGroupEqComponent",), comp=("DynamicsComponent",))
EQ_CLASSES = ("EQComponent", "TolvaEqComponent", "ZeltEqComponent", "ZeltGroupEqComponent", "EqCompositeComponent")
EQ_FILTER_TYPES = {"lowshelf", "highshelf", "lowcut", "highcut", "peaking", "notch", "allpass", "bandpass"}
DYNAMICS_TYPES = {"compressor", "expander", "complimiter", "expandercomp", "innerrange"}
DYNAMICS_KEYS = ("baseRatio", "lowRatio", "highRatio", "rootThreshold", "lowMidThreshold", "midHighThreshold", "gain",
                 "knee", "active")
# Parameters the classes add to a block themselves, by name and tag: a device parameter must not shadow them.
LINK_WORDS = ("meter", "clip", "limit", "thermalstate", "temperature")
SPEAKER_LOCALS = {name: 0 for name in (
    "selected", "temperature", "elastic", "solo", "meter", "thermalstate", "peakrms", "volumeUp", "volumeDown",
    "volumeUnity", "delayUp", "delayDown", "threshUp", "threshDown", "resetEQ", "factoryReset")}
ZELT_SPEAKER_LOCALS = dict(SPEAKER_LOCALS, **{f"{w}{n}": 0 for w in LINK_WORDS for n in range(1, 6)})
EQ_LOCALS = {"selectedType": "AlTy", "selectedFreq": "AlFq", "selectedGain": "AlGn", "selectedQ": "AlQf",
             "currentBand": "CBnd", "reset": "rset"}
CLASS_LOCALS = {
    "OutputComponent": {"devPresetCopy": 0, "devPresetPaste": 0, "pregainAlias": 0},
    "FirmwareUpdateComponent": {"checkUpdate": 100, "reset": 101, "execute": 102, "refresh": 103},
}
CLASS_LOCALS.update({c: EQ_LOCALS for c in ("TolvaEqComponent", "ZeltEqComponent", "ZeltGroupEqComponent")})

# Fixed text fields of the reader's elements (bytes, with the closing zero): a longer value is cut.
FIELD_SIZES = {"id": 64, "name": 64, "short": 32, "range": 32, "classname": 64, "units": 64, "curve": 64,
               "inherit": 64, "mixin": 64, "paramlist": 64, "classfallback": 64, "classdata": 64, "template": 64,
               "group": 64, "component": 64, "href": 256, "text": 128, "namespace": 64, "localization": 64}
DATA_TYPE_SIZE = 32

# Crossover codes the filter design knows (family | high-pass << 8 | slope << 16).
XOVER_CODES = {0x00000, 0x00001, 0x00100, 0x00101, 0x10000, 0x10100, 0x10001, 0x10101, 0x10002, 0x10102, 0x20000,
               0x20100, 0x20001, 0x20101, 0x30000, 0x30100, 0x30001, 0x30101, 0x30002, 0x30102}


def xover_code(text):
    family = (2 if "Linkwitz-Riley" in text else 0) + (1 if "Bessel" in text else 0)
    slope = 3 if "24" in text else (1 if "12" in text else 0) + (2 if "18" in text else 0)
    return slope << 16 | (1 if "HighPass" in text else 0) << 8 | family


class Trees:
    model = None
    trees = {}

    @classmethod
    def load(cls):
        if cls.model is None:
            cls.model = zqmodel.Model(DEFINITIONS)
            builder = zqmodel.Builder(cls.model)
            for name in ZELT_TEMPLATES + (KV_TEMPLATE, "CompositeEQ"):
                cls.trees[name] = builder.build(name)
        return cls.model, cls.trees


def outputs(speaker):
    out = speaker.child("output")
    return [] if out is None else out.children


class FileForm(unittest.TestCase):
    """What the program's reader relies on in the file itself."""

    def test_xmllint_accepts_every_file(self):
        model, _ = Trees.load()
        for path in [DEFINITIONS] + model.included_files:
            run = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, f"{path}: {run.stderr}")

    def test_one_root_include_that_resolves(self):
        model, _ = Trees.load()
        self.assertEqual(len(model.includes), 1)
        self.assertEqual(len(model.included_files), 1)
        nested = [e for e in model.root.iter() if e.tag == "xi:include" and e.parent is not model.root]
        self.assertEqual(nested, [], "an include below the root is not followed")

    def test_no_conditions(self):
        model, _ = Trees.load()
        self.assertEqual(model.pis, [], "processing instructions switch reading off on some platforms")

    def test_every_data_is_one_line_of_json(self):
        model, _ = Trees.load()
        data = [e for e in model.root.iter() if e.tag == "zq:Data"]
        self.assertGreater(len(data), 0)
        for d in data:
            with self.subTest(data=d.id):
                self.assertIn(d.get("type"), ("", "application/json"))
                # The reader trims each run of text it is handed, and it may cut a line anywhere.
                self.assertIsNone(re.search(r"\s", d.text.strip()), "white space inside zq:Data can be dropped")
                json.loads(d.text.strip())

    def test_values_fit_their_fields(self):
        model, _ = Trees.load()
        for e in model.root.iter():
            sizes = dict(FIELD_SIZES, type=DATA_TYPE_SIZE) if e.tag == "zq:Data" else FIELD_SIZES
            for attr, value in e.attrs.items():
                if attr in sizes:
                    with self.subTest(element=e.tag, line=e.line, attribute=attr):
                        self.assertLess(len(value.encode("utf-8")), sizes[attr])

    def test_type_and_flag_words_are_known(self):
        model, _ = Trees.load()
        template_flags = {"public", "mutable", "private-params"}
        for e in model.root.iter():
            with self.subTest(element=e.tag, id=e.id, line=e.line):
                if e.tag == "zq:Param":
                    self.assertIn(e.get("type"), zqmodel.PARAM_TYPES)
                    self.assertTrue(set(e.get("flags").split()) <= {w for w, _ in zqmodel.PARAM_FLAGS})
                if e.tag in ("zq:Template", "zq:Component"):
                    self.assertTrue(set(e.get("flags").split()) <= template_flags)

    def test_references_resolve(self):
        model, _ = Trees.load()
        for e in model.root.iter():
            with self.subTest(element=e.tag, id=e.id, line=e.line):
                if e.get("template"):
                    self.assertTrue(model.template_chain(e.get("template")), e.get("template"))
                if e.get("inherit") and e.tag == "zq:Template":
                    self.assertIsNotNone(model.find_template(e.get("inherit")))
                if e.get("inherit") and e.tag == "zq:ParamList":
                    self.assertIsNotNone(model.find_param_list(e.get("inherit")))
                if e.get("paramlist"):
                    self.assertIsNotNone(model.find_param_list(e.get("paramlist")), e.get("paramlist"))
                if e.get("classdata"):
                    self.assertIsNotNone(model.find_definition(e.get("classdata"), "zq:Data"), e.get("classdata"))
                if e.tag == "zq:Param" and e.get("range"):
                    self.assertIsNotNone(model.find_definition(e.get("range"), "zq:Range"), e.get("range"))

    def test_ids_are_unique_per_section(self):
        model, _ = Trees.load()
        for name in model.SECTIONS:
            ids = [c.id for c in model.section(name).children]
            self.assertEqual(len(ids), len(set(ids)), f"{name}: a later id is never found")

    def test_loop_variables_occur_in_no_other_id(self):
        model, _ = Trees.load()
        loops = [e for e in model.root.iter() if e.tag == "zq:foreach"]
        self.assertGreater(len(loops), 0, "output channels come from a loop")
        for var in {loop.id for loop in loops}:
            # The variable is substituted into every component built inside the loop, templates included.
            numbered = {id(e) for loop in loops if loop.id == var for e in [loop] + loop.children}
            for e in model.root.iter():
                for attr in ("id", "name"):
                    with self.subTest(variable=var, element=e.tag, line=e.line):
                        if id(e) not in numbered:
                            self.assertNotIn(var, e.get(attr))


class Binding(unittest.TestCase):
    """Each tag of the binding tables stands exactly once in its component."""

    def assertTagsOnce(self, component, tags, where):
        for tag in tags:
            with self.subTest(where=where, tag=tag):
                found = component.params_by_tag(tag)
                self.assertEqual(len(found), 1, [p.name for p in found])
                self.assertTrue(found[0].tag_given, f"{found[0].name}: a bound parameter states its tag")

    def check_binding(self, template, table):
        _, trees = Trees.load()
        speaker = trees[template]
        for path, tags in table.items():
            component = speaker.at(path)
            self.assertIsNotNone(component, f"{template}: {path}")
            self.assertTagsOnce(component, tags, f"{template}:{path or 'speaker'}")
        channels = outputs(speaker)
        self.assertTrue(1 <= len(channels) <= 4, f"{template}: {len(channels)} outputs")
        self.assertEqual([c.name for c in channels], [f"ch{i + 1}" for i in range(len(channels))])
        for channel in channels:
            self.assertTagsOnce(channel, OUTPUT_BINDING, f"{template}:{channel.path}")

    def test_zelt_speakers(self):
        for template in ZELT_TEMPLATES:
            self.check_binding(template, ZELT_BINDING)

    def test_kv_speaker(self):
        self.check_binding(KV_TEMPLATE, KV_BINDING)

    def test_group_settings_tags(self):
        _, trees = Trees.load()
        self.assertTagsOnce(trees["GroupSettings"], GROUP_TAGS, "GroupSettings")
        # A speaker hands its tag-12 items and its tag-20 name to the group it joins.
        for template in ZELT_TEMPLATES:
            self.assertTagsOnce(trees[template], [12, 20], template)

    def test_factory_reset_trigger(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            self.assertTagsOnce(trees[template], [FACTORY_RESET_TAG], template)

    def test_firmware_block(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            firmware = trees[template].child("firmware")
            self.assertEqual(firmware.classname, "FirmwareUpdateComponent", template)
            self.assertTagsOnce(firmware, FIRMWARE_BINDING, f"{template}:firmware")

    def test_wifi_handoff(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            speaker = trees[template]
            self.assertTagsOnce(speaker, [tag for _, tag, _ in WIFI_HANDOFF], template)
            for name, tag, kind in WIFI_HANDOFF:
                with self.subTest(template=template, name=name):
                    param = speaker.param(name)
                    self.assertEqual((param.tag, param.type), (tag, kind))
                    self.assertNotIn("storable", param.flags)

    def test_bound_kinds(self):
        _, trees = Trees.load()
        cases = [(t, 27, "list") for t in ZELT_TEMPLATES] + [(KV_TEMPLATE, 26, "list"), ("GroupSettings", 12, "list")]
        cases += [(t, 20, "string") for t in ZELT_TEMPLATES] + [(KV_TEMPLATE, 19, "string")]
        for template, tag, kind in cases:
            with self.subTest(template=template, tag=tag):
                self.assertEqual(trees[template].params_by_tag(tag)[0].type, kind)
        for template in ZELT_TEMPLATES:
            volume = trees[template].at("line/ch1").params_by_tag(1)[0]
            self.assertEqual(volume.type, "float")
            self.assertIn("storable", volume.flags)

    def test_names_looked_up(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            speaker = trees[template]
            names = ["id", "model"] + (["ctrl_id"] if template != KV_TEMPLATE else [])
            for name in names:
                with self.subTest(template=template, name=name):
                    self.assertEqual(speaker.param(name).type, "string")
            # The room switches every placed speaker's remote layer by this name.
            self.assertEqual(speaker.param("remotelayeron").type, "toggle", template)
            for word in ("clip", "limit") if template != KV_TEMPLATE else ():
                with self.subTest(template=template, link_word=word):
                    self.assertIsNotNone(speaker.param(word))
        group = trees["GroupSettings"]
        for path in ("line/ch1/eq/eqallon", "line/ch1/comp/on", "line/ch1/inputfilters/hpfon",
                     "line/ch1/inputfilters/lpfon", "line/ch1/hpf/hpfreq"):
            with self.subTest(path=path):
                self.assertIsNotNone(group.find_parameter(path))
        # "Reset EQ" returns these switches to their defaults.
        for template in ZELT_TEMPLATES:
            for name in ("remote_peq_on", "remote_hpf_on", "remote_lpf_on"):
                self.assertIsNotNone(trees[template].param(name), f"{template}: {name}")

    def test_output_pregains_follow_the_input(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            speaker = trees[template]
            for i in range(len(outputs(speaker))):
                with self.subTest(template=template, output=i + 1):
                    self.assertEqual(len(speaker.at("line/ch1").params_by_tag(100 + i)), 1)

    def test_volume_travel(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            r = trees[template].find_parameter("line/ch1/volume").range
            self.assertEqual((r["min"], r["max"], r["def"], r["curve"]), (-80, 10, 0, ""))
            self.assertAlmostEqual((r["def"] - r["min"]) / (r["max"] - r["min"]), 0.8888889, places=6)


class Blocks(unittest.TestCase):
    """The blocks stand where the speaker looks for them, and their data names their own parameters."""

    def test_block_classes(self):
        _, trees = Trees.load()
        for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
            speaker = trees[template]
            blocks = ZELT_INPUT_BLOCKS if template != KV_TEMPLATE else INPUT_BLOCKS
            for name, classes in blocks.items():
                with self.subTest(template=template, block=name):
                    self.assertIn(speaker.at(f"line/ch1/{name}").classname, classes)
            self.assertEqual(speaker.at("line/ch1").classname, "InputComponent")
            for channel in outputs(speaker):
                with self.subTest(template=template, output=channel.name):
                    self.assertEqual(channel.classname, "OutputComponent")
                    self.assertEqual(channel.child("xover").classname, "XOverComponent")
                    if template != KV_TEMPLATE:
                        self.assertEqual(channel.child("multilimit").classname, "MultiLimiterComponent")

    def test_composite_eq(self):
        _, trees = Trees.load()
        compeq = trees["CompositeEQ"].child("compeq")
        self.assertEqual(compeq.classname, "EqCompositeComponent")
        self.assertEqual(compeq.params, [])
        self.assertEqual(trees["CompositeEQ"].params, [])
        r = compeq.data["displayRange"]
        self.assertTrue(0 < r["minFreq"] < r["maxFreq"] and r["minLevel"] < r["maxLevel"])

    def every_block(self, classes):
        _, trees = Trees.load()
        for template, speaker in trees.items():
            for c in speaker.walk():
                if c.classname in classes:
                    yield template, c

    def test_eq_data(self):
        count = 0
        for template, eq in self.every_block(EQ_CLASSES):
            if eq.classname == "EqCompositeComponent":
                continue
            count += 1
            with self.subTest(template=template, eq=eq.path):
                d = eq.data
                self.assertEqual(d["numBands"], len(d["bands"]))
                biquads = [b.lower() for b in d["biquads"]]
                self.assertTrue(set(biquads) <= EQ_FILTER_TYPES, biquads)
                self.assertIn(d["defaults"]["type"].lower(), EQ_FILTER_TYPES)
                self.assertIsNotNone(eq.param(d["active"]))
                for band in d["bands"]:
                    for key, path in band.items():
                        self.assertIn(key, ("type", "gain", "q", "freq", "active"))
                        self.assertIsNotNone(eq.param(path), path)
                    if "type" in band:
                        # Every value of the type parameter maps into the block's type list.
                        items = eq.param(band["type"]).items
                        self.assertEqual(len(items), len(biquads))
                        self.assertTrue(eq.param(band["type"]).name.startswith("eqtype"))
                self.assertEqual(d.get("numFilters", 0), len(d.get("filters", [])))
                for f in d.get("filters", []):
                    self.assertIn(f["type"].lower(), EQ_FILTER_TYPES)
                    self.assertIsNotNone(eq.find_parameter(f["freq"]), f["freq"])
                    self.assertIsNotNone(eq.find_parameter(f["active"]), f["active"])
                if eq.classname == "ZeltGroupEqComponent":
                    # The group EQ finds a band's gain and q from its type's tag.
                    self.assertLessEqual(len(biquads), 8)
                    for band in d["bands"]:
                        t = eq.param(band["type"]).tag
                        self.assertEqual(eq.param(band["gain"]).tag, t + 1)
                        self.assertEqual(eq.param(band["q"]).tag, t + 2)
        self.assertGreater(count, 0)

    def test_crossover_data(self):
        count = 0
        for template, xo in self.every_block(("XOverComponent",)):
            count += 1
            with self.subTest(template=template, block=xo.path):
                d = xo.data
                r = d["displayRange"]
                self.assertTrue(0 < r["minFreq"] < r["maxFreq"], "the response grid needs 0 < minFreq < maxFreq")
                self.assertEqual(len(d["bands"]), 2)
                for index, band in enumerate(d["bands"]):
                    for key in ("type", "freq", "active"):
                        self.assertIsNotNone(xo.param(band[key]), band[key])
                    suffix = "HighPass" if index == 0 else "LowPass"
                    for item in xo.param(band["type"]).items:
                        code = xover_code(item + suffix)
                        self.assertIn(code, XOVER_CODES, f"{item}: no filter for code {code:#x}")
                        self.assertEqual(code >> 8 & 1, 1 if index == 0 else 0)
        self.assertGreater(count, 0)

    def test_dynamics_data(self):
        count = 0
        for template, comp in self.every_block(("DynamicsComponent",)):
            count += 1
            with self.subTest(template=template, block=comp.path):
                self.assertIn(comp.data["dynamicsType"].lower(), DYNAMICS_TYPES)
                for key, path in comp.data["params"].items():
                    self.assertIn(key, DYNAMICS_KEYS)
                    self.assertIsNotNone(comp.param(path), path)
        self.assertGreater(count, 0)

    def test_graphic_eq_band_tags(self):
        count = 0
        for template, geq in self.every_block(("GEQComponent",)):
            count += 1
            bands = [p for p in geq.params if p.name.startswith("band")]
            self.assertEqual(sorted(p.tag for p in bands), list(range(len(bands))))
            self.assertTrue(all(0 <= p.tag <= 30 for p in bands))
        self.assertGreater(count, 0)


class Parameters(unittest.TestCase):
    """Every parameter of every tree."""

    def every_component(self):
        _, trees = Trees.load()
        for template, speaker in trees.items():
            for c in speaker.walk():
                yield template, c

    def test_tags_and_names_unique_per_component(self):
        for template, c in self.every_component():
            with self.subTest(template=template, component=c.path):
                tags = [p.tag for p in c.params]
                names = [p.name for p in c.params]
                self.assertEqual(len(tags), len(set(tags)), "a tag found by lookup must name one parameter")
                self.assertEqual(len(names), len(set(names)))
                self.assertTrue(all(p.tag >= 0 for p in c.params))
            siblings = [child.name for child in c.children]
            self.assertEqual(len(siblings), len(set(siblings)), c.path)

    def test_no_device_parameter_shadows_a_local_one(self):
        _, trees = Trees.load()
        for template, c in self.every_component():
            if c.parent is None:
                locals_ = SPEAKER_LOCALS if template == KV_TEMPLATE else ZELT_SPEAKER_LOCALS
            else:
                locals_ = CLASS_LOCALS.get(c.classname, {})
            clashing_tags = {t for t in locals_.values() if t}
            for p in c.params:
                with self.subTest(template=template, param=f"{c.path}/{p.name}"):
                    self.assertNotIn(p.name, locals_)
                    self.assertNotIn(p.tag, clashing_tags)

    def test_linkable_parameters_state_their_tag(self):
        for template, c in self.every_component():
            for p in c.params:
                if "linkable" in p.flags:
                    self.assertTrue(p.tag_given, f"{template}: {c.path}/{p.name}")

    def test_ranges(self):
        for template, c in self.every_component():
            for p in c.params:
                r = p.range
                with self.subTest(template=template, param=f"{c.path}/{p.name}"):
                    if p.type in ("float", "int"):
                        self.assertLess(r["min"], r["max"])
                        self.assertTrue(r["min"] <= r["def"] <= r["max"])
                        if r["curve"] == "log":
                            self.assertGreater(r["min"], 0)
                    if p.type == "list":
                        self.assertTrue(p.items, f"string list {r['units']!r} is missing or empty")
                        self.assertTrue(0 <= r["def"] < len(p.items))
                    if p.flags & {"readonly", "private"} == {"private"}:
                        self.fail("a private parameter is one the device reports, so it is read-only")


class LargeVariant(unittest.TestCase):
    """The generated variant for the speed checks: 2000 device parameters in every speaker tree."""

    def test_every_speaker_holds_the_count(self):
        with tempfile.TemporaryDirectory() as tmp:
            model, _ = Trees.load()
            for path in [DEFINITIONS] + model.included_files:
                shutil.copy(path, tmp)
            large = os.path.join(tmp, "tolvadefs-2000.xml")
            subprocess.run([sys.executable, os.path.join(HERE, "make_large_definitions.py"),
                            os.path.join(tmp, os.path.basename(DEFINITIONS)), large, "2000"], check=True)
            run = subprocess.run(["xmllint", "--noout", large], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            builder = zqmodel.Builder(zqmodel.Model(large))
            for template in ZELT_TEMPLATES + (KV_TEMPLATE,):
                with self.subTest(template=template):
                    tree = builder.build(template)
                    self.assertEqual(sum(len(c.params) for c in tree.walk()), 2000)
                    # The speaker it pads is still the speaker the classes bind.
                    self.assertEqual(len(tree.at("line/ch1").params_by_tag(1)), 1)


if __name__ == "__main__":
    unittest.main()
