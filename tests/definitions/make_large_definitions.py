"""Writes a variant of the speaker definitions in which every speaker template
builds exactly COUNT device parameters, for the speed checks of the model,
the client and the simulated speaker.

    make_large_definitions.py SOURCE TARGET COUNT

Each speaker template gets a child "bench" of numbered blocks of 50 storable
float parameters and one last block with the rest, so that its tree holds
COUNT parameters; everything else stays as it is. TARGET is written beside
the files SOURCE includes, which must be there already.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zqmodel  # noqa: E402

SPEAKER_TEMPLATES = ("ZeltSpeaker", "ZeltJ6Speaker", "Speaker")
BLOCK_SIZE = 50
LOOP_VARIABLE = "BENCHNUM"


def param_list(list_id, count):
    lines = [f'    <zq:ParamList id="{list_id}">']
    lines += [f'      <zq:Param id="p{i}" type="float" min="0" max="1" flags="storable" tag="{i}"/>'
              for i in range(1, count + 1)]
    lines.append("    </zq:ParamList>")
    return "\n".join(lines) + "\n"


def bench_component(template, blocks, rest):
    lines = ['      <zq:Component id="bench" name="Bench">']
    if blocks:
        lines += [f'        <zq:foreach id="{LOOP_VARIABLE}" min="1" max="{blocks}">',
                  f'          <zq:Component id="block{LOOP_VARIABLE}" paramlist="BenchBlock"/>',
                  "        </zq:foreach>"]
    if rest:
        lines.append(f'        <zq:Component id="rest" paramlist="BenchRest{template}"/>')
    lines.append("      </zq:Component>")
    return "\n".join(lines) + "\n"


def main(source, target, count):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if LOOP_VARIABLE in text:
        sys.exit(f"{source}: already uses {LOOP_VARIABLE}")
    builder = zqmodel.Builder(zqmodel.Model(source))
    lists = param_list("BenchBlock", BLOCK_SIZE)
    for template in SPEAKER_TEMPLATES:
        have = sum(len(c.params) for c in builder.build(template).walk())
        need = count - have
        if need < 0:
            sys.exit(f"{template} already holds {have} parameters, more than {count}")
        blocks, rest = divmod(need, BLOCK_SIZE)
        if rest:
            lists += param_list(f"BenchRest{template}", rest)
        # The bench goes last into the template's own element, so that it is built after the real blocks.
        m = re.search(rf'<zq:Template id="{template}"[^>]*?(/?)>', text)
        if m is None:
            sys.exit(f"{source}: no template {template}")
        if m.group(1):
            opening = m.group(0)[:-2].rstrip() + ">\n"
            text = text[:m.start()] + opening + bench_component(template, blocks, rest) + "    </zq:Template>" + \
                text[m.end():]
        else:
            line = text.rindex("\n", 0, text.index("</zq:Template>", m.end())) + 1
            text = text[:line] + bench_component(template, blocks, rest) + text[line:]
    line = text.rindex("\n", 0, text.index("</zq:Parameters>")) + 1
    text = text[:line] + lists + text[line:]
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
