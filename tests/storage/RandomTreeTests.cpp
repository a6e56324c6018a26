/*
 * Sends generated JSON documents through the JSON archive and lets Python judge the result. One
 * script writes numbered input files into a temporary folder, the test reads each into an
 * attribute tree and writes it back indented and compact, and a second script compares both
 * outputs with the input. The folder, the document count and the file number are all that the
 * three steps share, so the file names in the scripts and in the loop have to agree.
 */
#include "StorageTestSupport.h"

#include "text/ExternalTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace StorageTest;

namespace {

// Random documents: 64-bit extremes, reals, UTF-8 strings, ASCII keys with
// quotes, backslashes and control characters, repeated keys; written ASCII-
// escaped and as UTF-8, compact and indented.
const char* const kGenerate = R"(
import json, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
rnd = random.Random(1234)
def key():
    chars = 'ab"\\ \t\x01\x1f/' + 'xyz'
    return ''.join(rnd.choice(chars) for _ in range(rnd.randint(0, 6)))
def text():
    pool = ['a', 'Z', '"', '\\', '\n', '\x02', '\u00e4', '\u20ac', '\U0001F600', '\u4e2d', ' ', '/']
    return ''.join(rnd.choice(pool) for _ in range(rnd.randint(0, 8)))
def scalar():
    return rnd.choice([
        lambda: rnd.randint(-2**63, 2**63 - 1), lambda: -2**63, lambda: 2**63 - 1, lambda: 0,
        lambda: rnd.uniform(-1e6, 1e6), lambda: rnd.random() * 10 ** rnd.randint(-300, 300), lambda: 0.5,
        lambda: True, lambda: False, lambda: None, text])()
def value(depth):
    kind = rnd.random()
    if depth < 4 and kind < 0.2:
        return obj(depth + 1)
    if depth < 4 and kind < 0.35:
        return [value(depth + 1) for _ in range(rnd.randint(0, 4))]
    return scalar()
def obj(depth):
    return {key(): value(depth) for _ in range(rnd.randint(1 if depth == 0 else 0, 5))}
for i in range(count):
    tree = obj(0)
    doc = json.dumps(tree, ensure_ascii=(i % 2 == 0), indent=('\t' if i % 3 == 0 else None))
    if i % 4 == 1 and tree:
        # A repeated key keeps its first place and its last value.
        first = next(iter(tree))
        doc = doc[:-1] + (', ' if len(tree) else '') + json.dumps(first) + ': "again"}'
    with open('%s/in-%d.json' % (folder, i), 'w', encoding='utf-8') as f:
        f.write(doc)
)";

// Compares what Python reads from both, with true and false as 1 and 0, the
// kind of every number and the order of every object.
const char* const kCompare = R"(
import json, sys
folder, count = sys.argv[1], int(sys.argv[2])
def norm(v):
    if isinstance(v, bool):
        return ('int', int(v))
    if isinstance(v, int):
        return ('int', v)
    if isinstance(v, float):
        return ('float', v)
    if isinstance(v, list):
        return ('list', [norm(x) for x in v])
    if isinstance(v, dict):
        return ('dict', [(k, norm(x)) for k, x in v.items()])
    return (type(v).__name__, v)
bad = 0
for i in range(count):
    original = json.load(open('%s/in-%d.json' % (folder, i), encoding='utf-8'))
    for form in ('out', 'compact'):
        ours = json.load(open('%s/%s-%d.json' % (folder, form, i), encoding='utf-8'))
        if norm(original) != norm(ours):
            bad += 1
            print('differs:', i, form)
print('ok' if bad == 0 else 'failed')
)";

// Opened in binary mode so that the parser gets the bytes exactly as Python wrote them. A file
// that can't be opened gives an empty string.
std::string readFile (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	std::stringstream buffer;
	buffer << in.rdbuf ();
	return buffer.str ();
}

} // namespace

TEST (JsonArchive, RandomDocumentsFromPythonComeBackAsTheSameValues)
{
	// mkdtemp replaces the X characters in place, so this has to be a writable array and not a
	// pointer to a literal.
	char folderName[] = "/tmp/zc-storage-XXXXXX";
	ASSERT_NE (mkdtemp (folderName), nullptr);
	std::string folder (folderName);
	// The generator varies escaping by i % 2, indentation by i % 3 and the repeated key by i % 4.
	// The pattern repeats every 12 documents, so 60 gives five rounds of it.
	const int count = 60;
	int status = -1;
	StorageTest::runPython (kGenerate, folder + " " + std::to_string (count), &status);
	ASSERT_EQ (status, 0);

	for (int i = 0; i < count; i++)
	{
		std::string input = readFile (folder + "/in-" + std::to_string (i) + ".json");
		AutoPtr<Attributes> tree (new Attributes);
		ASSERT_TRUE (read (input, *tree)) << input;
		// The temporary stream is destroyed at the end of the statement, which flushes and closes
		// the file before Python opens it.
		std::ofstream (folder + "/out-" + std::to_string (i) + ".json", std::ios::binary) << json (*tree);
		std::ofstream (folder + "/compact-" + std::to_string (i) + ".json", std::ios::binary)
			<< json (*tree, JsonArchive::kCompact);
	}
	// A mismatch doesn't change the script's exit status, it only prints "failed" after the lines
	// naming the documents. The status catches a script that broke off, the text catches differing
	// values.
	std::string verdict = StorageTest::runPython (kCompare, folder + " " + std::to_string (count), &status);
	EXPECT_EQ (status, 0);
	EXPECT_EQ (verdict, "ok\n");
	ExternalTools::run ("rm -rf " + folder);
}
