// The simulated speaker's device images hold what the speaker definitions
// describe: each family's parameters with their paths, types and tags, and
// the large image the parameters of the large definitions variant.

#include "DeviceImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SimSpeaker;

namespace {

// The exit status is dropped and a pipe that cannot be opened gives an empty string, so callers
// notice a failed command only through its output.
std::string run (const std::string& command)
{
	std::string output;
	if (FILE* pipe = popen (command.c_str (), "r"))
	{
		char buffer[4096];
		size_t got = 0;
		while ((got = fread (buffer, 1, sizeof (buffer), pipe)) > 0)
			output.append (buffer, got);
		pclose (pipe);
	}
	return output;
}

/** "path type tag" of every parameter the definitions build for the template, in order. */
std::vector<std::string> definedParameters (const std::string& definitions, const std::string& templateName)
{
	// Standard error is joined to the output, so a Python traceback turns up as a line that is not
	// a record. -B keeps Python from writing bytecode files beside the scripts.
	std::string output = run ("/usr/bin/python3 -B " ZC_SOURCE_DIR "/tests/definitions/zqmodel.py " + definitions +
	                          " " + templateName + " 2>&1");
	std::vector<std::string> lines;
	size_t start = 0;
	// Only text ended by a newline counts as a line; an unterminated rest is dropped.
	for (size_t end = output.find ('\n'); end != std::string::npos; start = end + 1, end = output.find ('\n', start))
	{
		JsonValue record;
		std::string line = output.substr (start, end - start);
		// 0x4A4D is 19021, the number the session test subscribes with. A line that does not
		// decode replaces the whole list with one entry quoting it, so the comparison fails and
		// shows the message.
		if (!decodeMessage (0x4A4D, reinterpret_cast<const uint8_t*> (line.data ()), uint32_t (line.size ()), record,
		                    nullptr))
			return {"not a record: " + line};
		lines.push_back (record.textOf ("path") + " " + record.textOf ("type") + " " +
		                 std::to_string (int (record.numberOf ("tag"))));
	}
	return lines;
}

// Builds the same "path type tag" text as definedParameters, in index order, so a difference in
// order alone also fails the comparison.
std::vector<std::string> imageParameters (const DeviceImage& image)
{
	std::vector<std::string> lines;
	for (int32_t i = 0; i < image.countParameters (); i++)
	{
		const ImageParameter& parameter = image.parameter (i);
		lines.push_back (parameter.path + " " + parameter.type + " " + std::to_string (parameter.tag));
	}
	return lines;
}

DeviceImage load (const std::string& family)
{
	DeviceImage image;
	std::string error;
	// gtest's ASSERT needs a function that returns void, so this is an EXPECT: after a failure the
	// image is still returned and the caller's comparison runs.
	EXPECT_TRUE (image.loadFile (SimSpeaker::DeviceImage::imagesFolder () + "/" + family + ".json", &error)) << error;
	return image;
}

const std::string kDefinitions = ZC_SOURCE_DIR "/speaker/model/resources/tolvadefs.xml";

} // namespace

TEST (SimSpeakerImages, EachFamilyHoldsThePathsTypesAndTagsOfItsDefinitionsTemplate)
{
	struct Case
	{
		const char* family;
		const char* templateName;
	};
	for (Case test : {Case {"ZeltJ5", "ZeltSpeaker"}, Case {"ZeltJ6", "ZeltJ6Speaker"}, Case {"KV2", "Speaker"}})
	{
		std::vector<std::string> defined = definedParameters (kDefinitions, test.templateName);
		// A script that fails at once yields no lines or a single "not a record" entry, so this
		// floor ends the test before such a list is compared.
		ASSERT_GT (defined.size (), 50u) << test.templateName;
		EXPECT_EQ (imageParameters (load (test.family)), defined) << test.family;
	}
}

TEST (SimSpeakerImages, TheLargeImageHoldsTheParametersOfTheLargeDefinitions)
{
	// mkdtemp writes the final name over the X's, so this must be a writable array.
	char folder[] = "/tmp/simspeaker-defs-XXXXXX";
	ASSERT_NE (mkdtemp (folder), nullptr);
	std::string copy = std::string ("cp ") + ZC_SOURCE_DIR "/speaker/model/resources/*.xml " + folder;
	ASSERT_EQ (std::system (copy.c_str ()), 0);
	std::string large = std::string (folder) + "/tolvadefs-2000.xml";
	ASSERT_EQ (std::system (("/usr/bin/python3 -B " ZC_SOURCE_DIR "/tests/definitions/make_large_definitions.py " +
	                         std::string (folder) + "/tolvadefs.xml " + large + " 2000")
	                            .c_str ()),
	           0);
	struct Case
	{
		const char* family;
		const char* templateName;
	};
	for (Case test : {Case {"ZeltJ5", "ZeltSpeaker"}, Case {"KV2", "Speaker"}})
	{
		DeviceImage family = load (test.family);
		// The count must equal the 2000 given to the script above, or the two lists differ in
		// length.
		DeviceImage image = DeviceImage::makeLarge (2000, &family);
		EXPECT_EQ (image.countParameters (), 2000);
		EXPECT_EQ (imageParameters (image), definedParameters (large, test.templateName)) << test.family;
	}
	std::system ((std::string ("rm -rf ") + folder).c_str ());
}

TEST (SimSpeakerImages, AnImageThatDoesNotParseOrHoldsNoParameterIsRefused)
{
	struct Case
	{
		const char* text;
		const char* error;
	};
	// An object without "parameters" gets the same error as one whose list is empty, while valid
	// JSON of another kind, such as the array, has its own.
	for (Case test : {Case {"", "does not parse"}, Case {"{\"parameters\": [", "does not parse"},
	                  Case {"{\"parameters\": []}", "no parameters"}, Case {"[1, 2]", "not an object"},
	                  Case {"{\"type\": \"X\"}", "no parameters"}})
	{
		DeviceImage image;
		std::string error;
		EXPECT_FALSE (image.load (test.text, &error)) << test.text;
		EXPECT_EQ (error, test.error) << test.text;
	}
	DeviceImage image;
	// One usable entry is enough for the load to succeed: of these four only the first counts.
	EXPECT_TRUE (
		image.load ("{\"parameters\": [{\"path\": \"Speaker/a\", \"type\": \"float\"}, {\"path\": \"\"}, "
	                "{\"path\": \"Speaker/\", \"type\": \"float\"}, {\"path\": \"Speaker/a\", \"type\": \"int\"}]}"));
	EXPECT_EQ (image.countParameters (), 1)
		<< "entries without a path or name, and a second entry of a path, are skipped";
}
