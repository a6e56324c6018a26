/*
 * Keeps a simulated device's parameters in one flat list, with a component tree that refers to
 * them by index. An image is either read from JSON or generated at a wanted size; both ways pass
 * each parameter through add, which creates the components missing above it, and then call reset
 * so that the current values start from the defaults. Both vectors only grow while an image is
 * built, so an index stays valid until load replaces the image. writeSynchronize walks the tree
 * from a given component and writes the current values to a handler.
 */
#include "DeviceImage.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "text/strings/TextEncodings.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace SimSpeaker {

DeviceImage::DeviceImage ()
{
	// Component 0 is the root with the empty path. It must be there before any parameter is added,
	// because the recursion of makeComponent ends at it.
	components.push_back (ImageComponent {});
	componentByPath[""] = 0;
}

std::string DeviceImage::imagesFolder ()
{
	char buffer[4096];
	// readlink adds no terminating zero, so the string below is built from the returned length.
	ssize_t length = ::readlink ("/proc/self/exe", buffer, sizeof (buffer) - 1);
	if (length <= 0)
		return std::string ();
	std::string executable (buffer, size_t (length));
	size_t slash = executable.rfind ('/');
	if (slash == std::string::npos)
		return std::string ();
	// An executable "/opt/t/tests" gives "/opt/t/simspeaker-images".
	return executable.substr (0, slash) + "/simspeaker-images";
}

bool DeviceImage::loadFile (const std::string& fileName, std::string* error)
{
	std::ifstream file (fileName, std::ios::binary);
	if (!file)
	{
		if (error)
			*error = "cannot open " + fileName;
		return false;
	}
	std::stringstream text;
	text << file.rdbuf ();
	return load (text.str (), error);
}

bool DeviceImage::load (const std::string& jsonText, std::string* error)
{
	JsonValue document;
	if (!decodeMessage (0x4A4D, reinterpret_cast<const uint8_t*> (jsonText.data ()), uint32_t (jsonText.size ()),
	                    document, error))
		return false;
	// The old content is replaced only after these checks, so a failed load leaves the image as it
	// was.
	const JsonValue* list = document.find ("parameters");
	if (!list || list->kind != JsonValue::kArray || list->members.empty ())
	{
		if (error)
			*error = "no parameters";
		return false;
	}
	*this = DeviceImage ();
	for (const auto& member : list->members)
	{
		const JsonValue& entry = member.value;
		ImageParameter parameter;
		parameter.path = entry.textOf ("path");
		parameter.type = entry.textOf ("type");
		// An entry without a path or type is skipped and does not fail the load. A path ending in
		// "/" would leave the parameter without a name.
		if (parameter.path.empty () || parameter.path.back () == '/' || parameter.type.empty ())
			continue;
		parameter.min = entry.numberOf ("min", 0);
		parameter.max = entry.numberOf ("max", 1);
		parameter.units = entry.textOf ("units");
		parameter.curve = entry.textOf ("curve");
		parameter.tag = int32_t (wholeNumber (entry.numberOf ("tag", 0), INT32_MIN, INT32_MAX, 0));
		parameter.defaultPosition = float (entry.numberOf ("position", 0));
		// The default is a text or a number depending on its JSON kind. Any other kind leaves the
		// empty text and 0.
		if (const JsonValue* value = entry.find ("default"))
		{
			if (value->kind == JsonValue::kString)
				parameter.defaultText = value->text;
			else if (value->isNumber ())
				parameter.defaultValue = value->number ();
		}
		// A value that holds no members, such as a plain string, adds no flags here; the same goes
		// for the items below.
		if (const JsonValue* flags = entry.find ("flags"))
			for (const auto& flag : flags->members)
				parameter.flags.push_back (flag.value.text);
		if (const JsonValue* items = entry.find ("list"))
			for (const auto& item : items->members)
				parameter.items.push_back (item.value.text);
		add (std::move (parameter));
	}
	reset ();
	return true;
}

DeviceImage DeviceImage::makeLarge (int32_t count, const DeviceImage* base)
{
	DeviceImage image;
	if (base)
		for (const ImageParameter& parameter : base->parameters)
			image.add (parameter);
	// The bench of the large speaker definitions: blocks of 50 float
	// parameters 0..1 below "Speaker/bench", the rest in a last block.
	int32_t need = count - image.countParameters ();
	char path[64];
	// When the base already holds count parameters or more, need is zero or negative and nothing
	// is added; the base is not cut down.
	for (int32_t i = 0; i < need; i++)
	{
		ImageParameter parameter;
		int32_t block = i / kBenchBlock;
		// A block is numbered only if all its 50 parameters fit. With need 120, parameters 0 to 99
		// fill block1 and block2, and for 100 to 119 the end of the third block, 150, lies beyond
		// 120, so they become rest/p1 to rest/p20.
		bool rest = (block + 1) * kBenchBlock > need;
		int32_t number = i % kBenchBlock + 1;
		if (rest)
			std::snprintf (path, sizeof (path), "Speaker/bench/rest/p%d", number);
		else
			std::snprintf (path, sizeof (path), "Speaker/bench/block%d/p%d", block + 1, number);
		parameter.path = path;
		parameter.type = "float";
		parameter.flags = {"storable"};
		// Tags repeat from block to block. findSpeakerTag does not meet them, as the blocks lie
		// deeper than the components it looks at.
		parameter.tag = number;
		image.add (std::move (parameter));
	}
	// The reset comes first because it would overwrite the positions set below. The remainder
	// keeps each position below 1: index 1 gives 7919 / 10007, about 0.79, and index 2 gives 5831
	// / 10007, about 0.58.
	image.reset ();
	// Values spread over the range, so that the message compresses as a real one does.
	for (int32_t i = 0; i < image.countParameters (); i++)
		if (!image.parameters[size_t (i)].isString ())
			image.parameters[size_t (i)].position = float ((i * 7919) % 10007) / 10007.0f;
	return image;
}

void DeviceImage::add (ImageParameter parameter)
{
	// Of several parameters with the same path the first one stays, which keeps the path a unique
	// key.
	if (byPath.count (parameter.path))
		return;
	// "Speaker/line/ch1/volume" splits into the owner "Speaker/line/ch1" and the name "volume". A
	// path without a slash belongs to the root.
	size_t slash = parameter.path.rfind ('/');
	std::string owner = slash == std::string::npos ? std::string () : parameter.path.substr (0, slash);
	parameter.name = slash == std::string::npos ? parameter.path : parameter.path.substr (slash + 1);
	parameter.component = makeComponent (owner);
	// The index is the place the parameter takes in the push_back below. That move comes last,
	// since the path is still needed as the key.
	int32_t index = int32_t (parameters.size ());
	components[size_t (parameter.component)].parameters.push_back (index);
	byPath[parameter.path] = index;
	parameters.push_back (std::move (parameter));
}

int32_t DeviceImage::makeComponent (const std::string& path)
{
	auto known = componentByPath.find (path);
	if (known != componentByPath.end ())
		return known->second;
	size_t slash = path.rfind ('/');
	// The parent is made first, one path segment shorter at each step, until a known component or
	// the root is reached.
	int32_t parent = makeComponent (slash == std::string::npos ? std::string () : path.substr (0, slash));
	ImageComponent made;
	made.name = slash == std::string::npos ? path : path.substr (slash + 1);
	made.path = path;
	made.parent = parent;
	int32_t index = int32_t (components.size ());
	components.push_back (std::move (made));
	// The parent is looked up by index again, because the push_back may have moved all components
	// in memory.
	components[size_t (parent)].children.push_back (index);
	componentByPath[path] = index;
	return index;
}

int32_t DeviceImage::find (const std::string& path) const
{
	auto found = byPath.find (path);
	return found == byPath.end () ? -1 : found->second;
}

int32_t DeviceImage::findSpeakerTag (int32_t tag) const
{
	// A component whose parent is 0 lies directly below the root. The first match wins, and find
	// turns its unique path back into an index.
	for (const ImageParameter& parameter : parameters)
		if (parameter.tag == tag && components[size_t (parameter.component)].parent == 0)
			return find (parameter.path);
	return -1;
}

int32_t DeviceImage::findComponent (const std::string& path) const
{
	auto found = componentByPath.find (path);
	return found == componentByPath.end () ? -1 : found->second;
}

int32_t DeviceImage::countOutputs () const
{
	int32_t output = findComponent ("Speaker/output");
	return output < 0 ? 0 : int32_t (components[size_t (output)].children.size ());
}

void DeviceImage::reset ()
{
	for (ImageParameter& parameter : parameters)
	{
		parameter.position = parameter.defaultPosition;
		parameter.text = parameter.defaultText;
	}
}

void DeviceImage::writeSynchronize (IAttributeHandler& handler, int32_t index) const
{
	// Only the content of the component is written: the caller opens and closes the object around
	// it, as the recursion below does for each child.
	const ImageComponent& node = components[size_t (index)];
	if (!node.parameters.empty ())
	{
		handler.startObject (String ("values"));
		for (int32_t i : node.parameters)
		{
			// A string parameter is written as its text, each other type as its position from 0 to
			// 1 and not as a value between min and max.
			const ImageParameter& parameter = parameters[size_t (i)];
			if (parameter.isString ())
			{
				String text (TextEncoding::kUTF8, parameter.text.c_str ());
				handler.setValue (parameter.name.c_str (), Variant (text.getObject (), true));
			}
			else
				handler.setValue (parameter.name.c_str (), Variant (double (parameter.position)));
		}
		handler.endObject (String ("values"));
		// The items of the lists the device fills itself (its read-only
		// ones, such as the networks it sees) come with their values.
		bool listed = false;
		for (int32_t i : node.parameters)
		{
			const ImageParameter& parameter = parameters[size_t (i)];
			if (!parameter.isDeviceFilledList ())
				continue;
			// "strings" is opened at the first list found, so a component without such a list gets
			// no empty object.
			if (!listed)
				handler.startObject (String ("strings"));
			listed = true;
			String name (TextEncoding::kUTF8, parameter.name.c_str ());
			handler.startArray (name);
			for (const std::string& item : parameter.items)
			{
				String text (TextEncoding::kUTF8, item.c_str ());
				// Array elements carry no name, hence the empty one.
				handler.setValue ("", Variant (text.getObject (), true));
			}
			handler.endArray (name);
		}
		if (listed)
			handler.endObject (String ("strings"));
	}
	if (!node.children.empty ())
	{
		handler.startObject (String ("children"));
		for (int32_t child : node.children)
		{
			String name (TextEncoding::kUTF8, components[size_t (child)].name.c_str ());
			handler.startObject (name);
			writeSynchronize (handler, child);
			handler.endObject (name);
		}
		handler.endObject (String ("children"));
	}
}

} // namespace SimSpeaker
