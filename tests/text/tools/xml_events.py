"""Lists the events of Python's pyexpat (the same expat library the text
framework uses) for XML files, set up as the framework's parser sets up
expat: a foreign DTD, parameter entities unless standalone, and the built-in
entity declarations read in place of every external entity.

    xml_events.py FILE...

For each file and mode (plain, then namespaces with the separator ':'):
a line "== FILE MODE", then one line per event; consecutive character data
is joined into one event. A failed parse ends with "X " and the error text.
"""
import sys
import xml.parsers.expat as expat

NAMED = [("tab", 9), ("nl", 10), ("cr", 13), ("nbsp", 160), ("copy", 169),
         ("reg", 174), ("euro", 8364), ("trade", 8482), ("heart", 10084)]
DECLARATIONS = "".join('<!ENTITY %s "&#%d;">\n' % entry for entry in NAMED)


def escape(text):
    return (text or "").replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def events(data, namespaces):
    parser = expat.ParserCreate(namespace_separator=":") if namespaces else expat.ParserCreate()
    parser.ordered_attributes = True
    out, text = [], []

    def flush():
        if text:
            out.append("C " + escape("".join(text)))
            text.clear()

    def start(name, attributes):
        flush()
        out.append("S " + escape(name))
        for i in range(0, len(attributes), 2):
            out.append("A " + escape(attributes[i]) + "=" + escape(attributes[i + 1]))

    def end(name):
        flush()
        out.append("E " + escape(name))

    def instruction(target, data):
        flush()
        out.append("P " + escape(target) + " " + escape(data))

    def start_namespace(prefix, uri):
        flush()
        out.append("NS " + escape(prefix) + " " + escape(uri))

    def end_namespace(prefix):
        flush()
        out.append("NE " + escape(prefix))

    def external(context, base, system_id, public_id):
        sub = parser.ExternalEntityParserCreate(context)
        try:
            sub.Parse(DECLARATIONS, True)
            return 1
        except expat.ExpatError:
            return 0

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = text.append
    parser.ProcessingInstructionHandler = instruction
    if namespaces:
        parser.StartNamespaceDeclHandler = start_namespace
        parser.EndNamespaceDeclHandler = end_namespace
    parser.ExternalEntityRefHandler = external
    parser.UseForeignDTD(True)
    parser.SetParamEntityParsing(expat.XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE)
    try:
        parser.Parse(data, True)
        flush()
    except expat.ExpatError as error:
        flush()
        message = expat.ErrorString(error.code) if 1 <= error.code <= 40 else ""
        out.append("X An XML Reading Error occured in Line %d, Column %d: %s" % (error.lineno, error.offset, message))
    return out


output = []
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    for mode in ("plain", "ns"):
        output.append("== %s %s" % (path, mode))
        output.extend(events(data, mode == "ns"))
sys.stdout.write("\n".join(output) + "\n")
