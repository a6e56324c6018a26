/*
 * Stores values by section and key in an XmlSettings and tells observers about changes. The typed
 * getters and default setters convert to and from Variant and share the Variant versions of those
 * calls. getGlobal makes the shared instance on first use, whereas peekGlobal returns null if
 * there is none.
 */
#include "storage/Registry.h"
#include "storage/Attributes.h"
#include "storage/XmlSettings.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"

DEFINE_CLASS_HIDDEN (Registry, Object, "Registry");

const CString Registry::kChanged ("changed");
const CString Registry::kDestroyed ("destroyed");

Registry* Registry::global = nullptr;

namespace {

Variant textValue (const CString& text)
{
	String string (text.str ());
	return Variant (string.getObject (), true);
}

} // namespace

Registry::Registry ()
: store (new XmlSettings (String (), 1))
{}

// Clones the store, so the copy has sections of its own; the global pointer is not touched.
Registry::Registry (const Registry& other)
: store (static_cast<XmlSettings*> (other.store->clone ()))
{}

Registry::~Registry ()
{
	store->release ();
	store = nullptr;
	// The store is already gone when this is signalled, so a receiver must not read or set values
	// here. The global pointer is cleared after the signal, so peekGlobal still returns this
	// object meanwhile.
	AutoPtr<Message> message (new Message (kDestroyed));
	signal (*message);
	if (global == this)
		global = nullptr;
}

tresult Registry::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IRegistry)
	return Object::queryInterface (iid, object);
}

Registry& Registry::getGlobal ()
{
	if (global == nullptr)
	{
		global = new Registry;
		BaseRuntime::instance ().keepUntilExit (global, true);
	}
	return *global;
}

Registry* Registry::peekGlobal ()
{
	return global;
}

// Makes the section if it is missing, so even a failed lookup leaves an empty section in the
// store.
Attributes& Registry::valuesOf (const CString& section)
{
	return store->getAttributes (String (section.str ()));
}

void Registry::setValue (const CString& section, const CString& key, const Variant& value)
{
	// Stored before the signal, so an observer that reads the value back gets the new one. There
	// is no comparison with the old value: setting an equal one signals too.
	valuesOf (section).setAttribute (key, value, IAttributeList::kClone);
	AutoPtr<Message> message (new Message (kChanged, textValue (section), textValue (key)));
	signal (*message);
}

bool Registry::getValue (Variant& out, const CString& section, const CString& key)
{
	out.clear ();
	return valuesOf (section).getAttribute (out, key);
}

void Registry::setDefaultValue (const CString& section, const CString& key, const Variant& value)
{
	// A key that is present keeps its value, whatever its type. Unlike setValue, this sends no
	// kChanged.
	Attributes& values = valuesOf (section);
	if (!values.contains (key))
		values.setAttribute (key, value, IAttributeList::kClone);
}

void Registry::setDefaultValue (const CString& section, const CString& key, int32_t value)
{
	setDefaultValue (section, key, Variant (value));
}

void Registry::setDefaultValue (const CString& section, const CString& key, uint32_t value)
{
	// Widened to 64 bits so that 4294967295 is stored as such and does not turn into -1.
	setDefaultValue (section, key, Variant (int64_t (value)));
}

void Registry::setDefaultValue (const CString& section, const CString& key, double value)
{
	setDefaultValue (section, key, Variant (value));
}

void Registry::setDefaultValue (const CString& section, const CString& key, const String& value)
{
	setDefaultValue (section, key, Variant (value.getObject (), true));
}

// A missing key returns false and leaves out unchanged; a value that is not a number gives 0 and
// still returns true.
bool Registry::getValue (int32_t& out, const CString& section, const CString& key)
{
	Variant value;
	if (!getValue (value, section, key))
		return false;
	out = value.isNumeric () ? int32_t (value.asInt ()) : 0;
	return true;
}

bool Registry::getValue (bool& out, const CString& section, const CString& key)
{
	Variant value;
	if (!getValue (value, section, key))
		return false;
	out = value.isNumeric () && value.asInt () != 0;
	return true;
}

bool Registry::getValue (double& out, const CString& section, const CString& key)
{
	Variant value;
	if (!getValue (value, section, key))
		return false;
	out = value.isNumeric () ? value.asFloat () : 0.;
	return true;
}

bool Registry::getValue (String& out, const CString& section, const CString& key)
{
	Variant value;
	if (!getValue (value, section, key))
		return false;
	// Emptied once the key is found, so a value that is not text, a number included, gives an
	// empty string and true.
	out.empty ();
	if (value.isString ())
		value.toString (out);
	return true;
}

bool Registry::invokeMethod (Variant& result, IMessage& message)
{
	if (messageIdEquals (message, "getValue"))
	{
		// A missing argument, or one that is not text, leaves its entry empty and the lookup goes
		// on with that. The caller gets true even if no value is found; the result is then a
		// cleared Variant.
		MutableCString texts[2];
		for (int32_t i = 0; i < 2; i++)
			if (message.getArgCount () > i && message.getArg (i).isString ())
				message.getArg (i).toCString (texts[i]);
		Variant value;
		getValue (value, texts[0], texts[1]);
		result = value;
		return true;
	}
	return Object::invokeMethod (result, message);
}
