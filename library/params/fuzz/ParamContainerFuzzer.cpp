// Parameter names and "@collection[index]" references of any bytes, and
// restores from user-edited presets holding any kind of value or nested
// object where a number is expected.
//
// Input: a mode byte, then the rest. Mode even: the rest is a name looked up
// in a container of plain entries and collections; a collection reference
// must give the entry that its index selects. Mode odd: the rest is read as
// a JSON preset and restored, with update, into a container of every kind.

#include "params/IAliasParam.h"
#include "params/ParamContainer.h"
#include "params/Parameter.h"

#include "core/object/Message.h"
#include "core/streams/MemoryStreamObject.h"
#include "params/IController.h"
#include "platform/system/SignalHandler.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using Core::IO::MemoryStreamObject;

namespace {

/** Counts what it is told, so that the restore's updates run through an owner. */
class Owner: public Object,
			 public IController
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IController> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)
	tresult paramChanged (IParameter* param) override
	{
		param->getValue ();
		updates++;
		return kResultOk;
	}
	void paramEdit (IParameter*, bool) override {}
	int updates = 0;
};

void fill (ParamContainer& container)
{
	const char* names[] = {"Gain (dB)", "mute", "@c", "@c]x[", "name", "list", "color", "image", "", "alias"};
	container.addFloat (names[0], 1, -80, 12);
	container.addParam (names[1], 2);
	container.addInteger (-100, 100, names[2], 3);
	container.addScroll (names[3], 4);
	container.addString (names[4], 5);
	container.addMenu (names[5], 6);
	container.addColor (names[6], 7);
	container.addImage (names[7], 8);
	container.addPalette (names[8], 9);
	IAliasParam* alias = container.addAlias (names[9], 10);
	alias->setOriginal (container.at (0));
	container.addCommand ("Edit", "Copy", "copy", 11);
	for (int32_t i = 0; i < container.count (); i++)
		container.at (i)->setFlag (IParameter::kStorable, true);
	for (int i = 0; i < 3; i++)
	{
		container.addToCollection ("c", new Parameter ("entry"), 20 + i);
		container.addToCollection ("", new Parameter ("unnamed"), 30 + i);
	}
}

void checkLookup (ParamContainer& container, const std::string& text)
{
	IParameter* found = container.lookup (text.c_str ());
	const char* name = text.c_str ();
	const char* open = std::strchr (name, '[');
	const char* close = std::strchr (name, ']');
	if (name[0] == '@' && open && close && close > open)
	{
		std::string collection (name + 1, open);
		std::string index (open + 1, close);
		auto selected = int32_t (uint32_t (uint64_t (std::strtoll (index.c_str (), nullptr, 10))));
		if (found != container.collectionParamAt (collection.c_str (), selected))
			__builtin_trap ();
		return;
	}
	for (int32_t i = 0; i < container.count (); i++)
		if (std::strcmp (container.at (i)->getName ().str (), name) == 0)
		{
			if (found != container.at (i))
				__builtin_trap ();
			return;
		}
	if (found)
		__builtin_trap ();
}

void restore (ParamContainer& container, const uint8_t* data, size_t size)
{
	AutoPtr<MemoryStreamObject> stream (new MemoryStreamObject);
	if (size)
		stream->write (data, int32_t (size));
	stream->seek (0, 0);
	AutoPtr<Attributes> preset (new Attributes);
	JsonArchive archive (stream);
	if (!archive.readAttributes ("Preset", *preset))
		return;
	container.restoreParams (*preset, true, true);
	// What was restored stores again.
	AutoPtr<Attributes> again (new Attributes);
	if (container.storeParams (*again, true) != container.count ())
		__builtin_trap ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	AutoPtr<Owner> owner (new Owner);
	AutoPtr<ParamContainer> container (new ParamContainer);
	container->setController (owner.get ());
	fill (*container);
	if (data[0] % 2 == 0)
		checkLookup (*container, std::string (reinterpret_cast<const char*> (data + 1), size - 1).c_str ());
	else
		restore (*container, data + 1, size - 1);
	container->removeAll ();
	GetSignalHandler ()->processPending ();
	return 0;
}
