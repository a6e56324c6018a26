// The speaker definitions built by the program's builder: each speaker tree
// is listed (components, parameters with class, type, tag, flags, range,
// default, the default's text through the formatter and the curve) and
// compared with a checked-in listing, and the trees hold exactly the
// parameters of the simulated speaker's device images.
//
// After a deliberate change of the definitions, rewrite the listings with
//     ZC_UPDATE_LISTINGS=1 build/tests/client_tests --gtest_filter='SpeakerDefinitions.*'

#include "ModelTestSupport.h"

#include "DeviceImage.h"
#include "client/RemoteComponent.h"
#include "client/UniversalComponentBuilder.h"
#include "params/IListParam.h"
#include "params/IParamCurve.h"
#include "platform/files/SystemFolders.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace ModelTest;

namespace {

// Both paths are put together from the source folder set at build time, so the tests find the
// files from any working folder.
const std::string kDefinitions = ZC_SOURCE_DIR "/speaker/model/resources/tolvadefs.xml";
const std::string kListings = ZC_SOURCE_DIR "/tests/client/listings/";

// The position in the table is the parameter's type number, so the order must follow those
// numbers. The words are also compared with the type words of the device images, so they cannot be
// reworded for the listing alone.
const char* typeName (int32_t type)
{
	static const char* const names[] = {"toggle", "int", "float", "string", "list", "command", "color", "image"};
	return type >= 0 && type < 8 ? names[type] : "?";
}

std::string text (const String& value)
{
	return MutableCString (value, TextEncoding::kUTF8).str ();
}

// %g writes six significant digits and drops trailing zeros: 0.5 stays "0.5" and 1234567 becomes
// "1.23457e+06". Differences beyond the sixth digit therefore do not show in a listing.
std::string number (const Variant& value)
{
	char buffer[64];
	std::snprintf (buffer, sizeof (buffer), "%g", value.asFloat ());
	return buffer;
}

// Writes a component's header line, then its parameters, then its children in the same way. The
// order of parameters and children is thus part of the listing, and moving one in the definitions
// changes it.
void listComponent (std::ostringstream& out, UniversalComponent& component)
{
	String path;
	component.componentPath (path);
	out << "[" << text (path) << "] " << component.getClassRecord ().getClassName () << " '"
		<< text (component.getTitle ()) << "'\n";
	for (int32_t i = 0; i < component.countParameters (); i++)
	{
		IParameter* param = component.getParameterAt (i);
		Object* object = Object::fromUnknown (param);
		String paramPath, defaultText;
		component.makeParamPath (paramPath, param);
		// getString gives the text of the current value. The trees are freshly built and nothing
		// has set a value, so this is the text of the default.
		param->getString (defaultText);
		uint32_t flags = 0;
		// hasFlag is asked for one bit at a time, from 1 to 1024. A flag above that would be
		// missing from the listings until the limit is raised.
		for (uint32_t bit = 1; bit <= 1024; bit <<= 1)
			if (param->hasFlag (bit))
				flags |= bit;
		Object* curve = Object::fromUnknown (param->getCurve ());
		out << text (paramPath) << " " << (object ? object->getClassRecord ().getClassName () : "?") << " "
			<< typeName (param->getType ()) << " tag=" << int32_t (param->getTag ()) << " flags=" << flags;
		// Strings have no numeric range or default, so these columns are left out for them.
		if (param->getType () != IParameter::kString)
			out << " range=" << number (param->getMin ()) << ".." << number (param->getMax ())
				<< " def=" << number (param->getDefault ());
		out << " text='" << text (defaultText) << "' curve=" << (curve ? curve->getClassRecord ().getClassName () : "-")
			<< "\n";
	}
	for (int32_t i = 0; i < component.countChildren (); i++)
		if (auto* child = unknownCast<UniversalComponent> (component.getChild (i)))
			listComponent (out, *child);
}

/** A device root (empty name) with the speaker component "Speaker" built from the template. */
struct SpeakerTree
{
	// The root has no name, so paths start at "Speaker", as the device images write them.
	AutoPtr<RemoteComponent> root {new RemoteComponent};
	RemoteComponent* speaker = new RemoteComponent (String ("Speaker"));

	SpeakerTree (UniversalComponentBuilder& builder, const char* templateName)
	{
		root->addComponent (speaker);
		// EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
		// used in a constructor. After a failed build the tree still exists, just without the
		// expected content.
		EXPECT_TRUE (
			builder.buildFromTemplate (static_cast<IObject*> (speaker), templateName, RemoteComponent::classRecord));
	}
};

AutoPtr<UniversalComponentBuilder> definitionsBuilder ()
{
	AutoPtr<UniversalComponentBuilder> builder (new UniversalComponentBuilder);
	Url url = ScratchFolder::fileUrl (kDefinitions);
	// A failed load is reported here, but the builder is returned all the same, so further
	// failures in the same test may only follow from this one.
	EXPECT_TRUE (builder->loadModelFromUrl (url));
	return builder;
}

// A file that cannot be opened gives an empty text, so a missing listing shows up as a failed
// comparison. Binary mode keeps the line ends as they are stored.
std::string readFile (const std::string& name)
{
	std::ifstream in (name, std::ios::binary);
	std::ostringstream content;
	content << in.rdbuf ();
	return content.str ();
}

// Appends to params without clearing it, so the caller starts with an empty vector to get the
// parameters of just one tree.
void collectParameters (UniversalComponent& component, std::vector<IParameter*>& params)
{
	for (int32_t i = 0; i < component.countParameters (); i++)
		params.push_back (component.getParameterAt (i));
	for (int32_t i = 0; i < component.countChildren (); i++)
		if (auto* child = unknownCast<UniversalComponent> (component.getChild (i)))
			collectParameters (*child, params);
}

} // namespace

TEST (SpeakerDefinitions, EachSpeakerTreeEqualsItsListing)
{
	auto builder = definitionsBuilder ();
	for (const char* templateName : {"ZeltSpeaker", "ZeltJ6Speaker", "Speaker"})
	{
		SpeakerTree tree (*builder, templateName);
		std::ostringstream listing;
		listComponent (listing, *tree.speaker);
		std::string file = kListings + templateName + ".txt";
		// Any value of the variable counts, even an empty one. The temporary stream closes its
		// file at the end of the statement, so readFile below already sees the new content. In
		// such a run the comparison is bound to succeed, and the changes are to be judged from the
		// rewritten files.
		if (std::getenv ("ZC_UPDATE_LISTINGS"))
			std::ofstream (file, std::ios::binary) << listing.str ();
		EXPECT_EQ (listing.str (), readFile (file)) << templateName;
	}
}

// Compares in both directions: every parameter of the image must be in the tree with the same
// properties, and then the tree may hold no others.
TEST (SpeakerDefinitions, TheTreesHoldExactlyTheParametersOfTheSimulatedSpeakers)
{
	auto builder = definitionsBuilder ();
	struct Case
	{
		const char* family;
		const char* templateName;
	};
	for (Case test : {Case {"ZeltJ5", "ZeltSpeaker"}, Case {"ZeltJ6", "ZeltJ6Speaker"}, Case {"KV2", "Speaker"}})
	{
		SCOPED_TRACE (test.family);
		SimSpeaker::DeviceImage image;
		// Fatal, since an image that did not load would have nothing to compare the tree with.
		ASSERT_TRUE (image.loadFile (SimSpeaker::DeviceImage::imagesFolder () + "/" + test.family + ".json"));
		SpeakerTree tree (*builder, test.templateName);

		for (int32_t i = 0; i < image.countParameters (); i++)
		{
			const SimSpeaker::ImageParameter& expected = image.parameter (i);
			SCOPED_TRACE (expected.path);
			// The search starts at the root and not at the speaker, because the paths in the image
			// include the speaker's own name.
			IParameter* param = tree.root->findParameterByPath (String (TextEncoding::kUTF8, expected.path.c_str ()));
			ASSERT_NE (param, nullptr);
			// Every parameter goes to the device but the readings the description marks private.
			bool isPrivate =
				std::find (expected.flags.begin (), expected.flags.end (), "private") != expected.flags.end ();
			EXPECT_EQ (param->hasFlag (IParameter::kPublic), !isPrivate);
			EXPECT_EQ (param->hasFlag (IParameter::kStorable),
			           std::find (expected.flags.begin (), expected.flags.end (), "storable") != expected.flags.end ());
			EXPECT_STREQ (typeName (param->getType ()), expected.type.c_str ());
			EXPECT_EQ (int32_t (param->getTag ()), expected.tag);
			if (expected.type == "float" || expected.type == "int")
			{
				EXPECT_DOUBLE_EQ (param->getMin ().asFloat (), expected.min);
				EXPECT_DOUBLE_EQ (param->getMax ().asFloat (), expected.max);
			}
			if (expected.type == "list")
			{
				// The value of a list parameter is the index of an item, so with three items the
				// maximum is 2. The loop then turns each index into its text and compares it with
				// the item at that place.
				EXPECT_EQ (param->getMax ().asInt (), int64_t (expected.items.size ()) - 1);
				for (size_t item = 0; item < expected.items.size (); item++)
				{
					String itemText;
					param->toString (itemText, Variant (int64_t (item)));
					EXPECT_EQ (text (itemText), expected.items[item]);
				}
			}
			// Except for strings, every type holds its default as a number, including toggles and
			// list indexes.
			if (expected.type != "string")
			{
				EXPECT_DOUBLE_EQ (param->getDefault ().asFloat (), expected.defaultValue);
			}
		}

		std::vector<IParameter*> params;
		collectParameters (*tree.speaker, params);
		// The first loop would miss parameters that exist only in the tree. The equal count rules
		// them out, and the loop below names the path of each one the image does not know.
		EXPECT_EQ (int32_t (params.size ()), image.countParameters ());
		for (IParameter* param : params)
		{
			auto* owner = unknownCast<UniversalComponent> (param->getController ());
			ASSERT_NE (owner, nullptr);
			String path;
			owner->makeParamPath (path, param);
			EXPECT_GE (image.find (text (path)), 0) << text (path);
		}
	}
}

TEST (SpeakerDefinitions, TheBuilderLoadsThemFromTheProgramsResources)
{
	// Here the file is named without a folder and found through the resource folder, unlike in the
	// other tests, which load it by its full URL. The static setting is cleared right after
	// loading, and the checks that follow work on the model the builder already holds.
	PlatformFiles::SystemFolders::setResourceFolder (ZC_SOURCE_DIR "/speaker/model/resources");
	AutoPtr<UniversalComponentBuilder> builder (new UniversalComponentBuilder);
	EXPECT_FALSE (builder->hasModel ());
	EXPECT_TRUE (builder->loadModel (String ("tolvadefs.xml")));
	PlatformFiles::SystemFolders::setResourceFolder ("");
	EXPECT_TRUE (builder->hasModel ());
	EXPECT_NE (builder->getModel ().findTemplate ("ZeltJ6Speaker"), nullptr);
	EXPECT_NE (builder->getModel ().findRange ("Volume"), nullptr);
	EXPECT_STREQ (builder->getModel ().getLocalization (), "Definitions");
}
