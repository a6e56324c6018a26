/*
 * Implements a parameter whose integer value is the index of the chosen entry in a list of
 * objects, together with a form whose controller can extend a menu and a form that hands out a
 * palette. Entries come in through insertValueAt and leave through removeAt or removeAll; these
 * pass the entry count minus one to setMax, which pulls the value down when it lies above. For
 * display the index leads to an entry and then to its text, printed by the formatter where there
 * is one. Typed text and script values go the other way: a search finds an equal entry, and its
 * index is assigned through setValue.
 */
#include "params/IController.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"

#include "core/boxes/Boxed.h"
#include "core/object/IMessage.h"
#include "core/object/Message.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/GuiFrameworkIds.h"
#include "storage/Formatter.h"
#include "storage/IFormatter.h"

namespace {

/** The text of a string Variant, the empty text for any other kind. */
String textOf (const Variant& value)
{
	return value.isString () ? String (value.getStringObject ()) : String ();
}

/** A copy that holds its own reference to a string or object. */
Variant held (const Variant& value)
{
	Variant copy = value;
	copy.share ();
	return copy;
}

/** An index a script passes: an integer or a truncated double; a number no
    32-bit index can be reads as -1, anything else as 0. */
int32_t scriptIndex (const Variant& value)
{
	int64_t read = Formatter::integerOf (value);
	// A plain cast would turn 4294967296 into 0 and so name the first entry; -1 names none.
	return read < INT32_MIN || read > INT32_MAX ? -1 : int32_t (read);
}

Boxed::Variant* asValueEntry (Object* entry)
{
	return entry && entry->canCast (Boxed::Variant::classRecord) ? static_cast<Boxed::Variant*> (entry) : nullptr;
}

Boxed::String* asTextEntry (Object* entry)
{
	return entry && entry->canCast (Boxed::String::classRecord) ? static_cast<Boxed::String*> (entry) : nullptr;
}

/** Entry equality of a list: a text entry equals a text entry or a value
    entry of the same text ignoring case (the text of a value that is no
    string is empty); any other entry by its own equality. */
bool entryEquals (Object& entry, const Object& probe)
{
	Boxed::String* text = asTextEntry (&entry);
	if (text == nullptr)
		return entry.equals (probe);
	// The cast only lets the probe pass through the helpers, which take a non-const Object; the
	// probe is read, not changed.
	Object& other = const_cast<Object&> (probe);
	if (Boxed::String* otherText = asTextEntry (&other))
		return text->get ().compare (otherText->get (), false) == 0;
	if (Boxed::Variant* value = asValueEntry (&other))
		return text->get ().compare (textOf (value->get ()), false) == 0;
	return entry.equals (probe);
}

/** The text an entry shows: a text entry's text, else the entry's own text. */
String entryText (Object* entry)
{
	String text;
	if (Boxed::String* textEntry = asTextEntry (entry))
		text = textEntry->get ();
	else if (entry)
		entry->toString (text);
	return text;
}

} // namespace

// The maximum starts at -1, the count minus one of an empty list.
ListParam::ListParam (const CString& name)
: IntParam (0, -1, name)
{
	entries.setObjectCleanup (true);
}

ListParam::ListParam (const ListParam& other)
: IntParam (other)
{
	entries.setObjectCleanup (true);
	// Each entry is cloned, so changing an entry in one list leaves the other alone. Null entries
	// are added as null to keep the following positions, since the value is an index.
	for (int32_t i = 0; i < other.entries.count (); i++)
	{
		Object* entry = other.entries.at (i);
		Object* copy = entry ? entry->clone () : nullptr;
		if (!entries.add (copy) && copy)
			copy->release ();
	}
}

tresult ListParam::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<IntParam, IListParam> (this, iid, object);
}

// Range and stepping ------------------------------------------------------------

void ListParam::setMax (const Variant& limit)
{
	// Stores the new limit before touching the value, so that setValue works against the new
	// range. With value 4 and maximum 4, a limit of 2 assigns 2; a limit of 6 leaves the value and
	// only signals.
	int32_t newMax = readInt32 (limit);
	if (newMax == max)
		return;
	int32_t oldMax = max;
	max = newMax;
	// An observer may drop the last reference during a signal, and members are still used after
	// setValue.
	AutoPtr<Parameter> keep = holdSelf ();
	if (value <= newMax)
	{
		signalChanged ();
		return;
	}
	setValue (Variant (int64_t (newMax)), false);
	// Going to or from an empty range is signalled even when setValue found no difference to
	// report.
	if (oldMax < 0 || newMax < 0)
		signalChanged ();
}

// Judges by the text shown, so an entry the formatter prints as "-" is a separator too.
bool ListParam::isSeparator (int32_t index) const
{
	String text;
	toString (text, Variant (int64_t (index)));
	return text.compare (String ("-"), false) == 0;
}

// Moves to the next entry that is no separator and updates the controller. With "A", "-", "B" and
// value 0, index 1 is skipped and 2 is set. When only separators follow, the value stays.
void ListParam::increment ()
{
	int32_t last = max;
	for (int32_t index = value; index < last;)
		if (!isSeparator (++index))
			return setValue (Variant (int64_t (index)), true);
}

void ListParam::decrement ()
{
	int32_t first = min;
	for (int32_t index = value; index > first;)
		if (!isSeparator (--index))
			return setValue (Variant (int64_t (index)), true);
}

// Text --------------------------------------------------------------------------

void ListParam::toString (String& text, const Variant& input) const
{
	// Without entries the parameter is a plain integer with a formatter, so the number itself is
	// printed.
	if (entries.isEmpty () && formatter)
		return IntParam::toString (text, input);
	int64_t index = Formatter::integerOf (input);
	// An index without an entry leaves the caller's text as it was; it is not cleared.
	if (index < 0 || index >= entries.count ())
		return;
	Object* entry = entries.at (int32_t (index));
	if (entry == nullptr)
		return;
	if (formatter)
	{
		// The formatter sees the value inside a value entry, or else the entry object itself. When
		// it cannot print that, the entry's own text is used below.
		Boxed::Variant* valueEntry = asValueEntry (entry);
		Variant printed = valueEntry ? valueEntry->get () : Variant (entry->asUnknown ());
		if (formatter->print (text, printed))
			return;
	}
	if (Boxed::String* textEntry = asTextEntry (entry))
		text = textEntry->get ();
	else
		entry->toString (text);
}

// Tries the formatter first, then compares the entries' own texts ignoring case. Text that matches
// nothing leaves the value unchanged.
void ListParam::fromString (const String& text, bool update)
{
	if (formatter)
	{
		if (entries.isEmpty () || formatter->isNormalized ())
			return Parameter::fromString (text, update);
		Variant scanned;
		if (formatter->scan (scanned, text))
		{
			int32_t index = indexOf (scanned);
			// With the entries 44100 and 48000, a scanned 48000 sets index 1. A scanned value that
			// no entry equals is assigned itself, and so is taken as an index.
			return index == -1 ? setValue (scanned, update) : setValue (Variant (int64_t (index)), update);
		}
	}
	for (int32_t i = 0; i < entries.count (); i++)
	{
		Object* entry = entries.at (i);
		if (entry && entryText (entry).compare (text, false) == 0)
			return setValue (Variant (int64_t (i)), update);
	}
}

// Entries -----------------------------------------------------------------------

void ListParam::insertValueAt (Object* entry, int32_t index)
{
	// Takes over the caller's reference. An index from 0 to the count inserts there, any other
	// appends: with 3 entries, 3 goes to insertAt and -1 to add, both giving position 3. The value
	// does not follow its entry: at value 1, an insertion at 0 makes it select the entry that was
	// at 0.
	bool stored = index >= 0 && index <= entries.count () ? entries.insertAt (index, entry) : entries.add (entry);
	// An entry that was not stored has no other owner, so its reference is dropped here.
	if (!stored && entry)
		entry->release ();
	setMax (Variant (int64_t (entries.count () - 1)));
}

void ListParam::addString (const String& text, int32_t index)
{
	insertValueAt (new Boxed::String (text), index);
}

void ListParam::addValue (const Variant& value, int32_t index)
{
	insertValueAt (new Boxed::Variant (held (value)), index);
}

void ListParam::addNamedValue (const Variant& value, const String& name, int32_t index)
{
	insertValueAt (new Boxed::NamedVariant (held (value), name), index);
}

int32_t ListParam::indexOf (const Variant& value) const
{
	AutoPtr<Boxed::Variant> probe (new Boxed::Variant (value));
	return indexOfEqualObject (probe);
}

// The first match wins, so of two equal entries the later one is never found this way.
int32_t ListParam::indexOfEqualObject (const Object* probe) const
{
	if (probe == nullptr)
		return -1;
	for (int32_t i = 0; i < entries.count (); i++)
	{
		Object* entry = entries.at (i);
		if (entry && entryEquals (*entry, *probe))
			return i;
	}
	return -1;
}

Variant ListParam::getValueAt (int32_t index) const
{
	Object* entry = entries.at (index);
	if (entry == nullptr)
		return Variant ();
	if (Boxed::Variant* valueEntry = asValueEntry (entry))
		return valueEntry->get ();
	if (Boxed::String* textEntry = asTextEntry (entry))
		return Variant (textEntry->get ().getObject (), true);
	return Variant (entry->asUnknown (), true);
}

// Keeps the kind of the entry: a value entry takes any Variant, while a text entry given a number
// becomes empty. Null entries and other kinds are refused. The change is signalled even when the
// entry is not the selected one.
bool ListParam::setValueAt (int32_t index, const Variant& newValue)
{
	Object* entry = entries.at (index);
	if (Boxed::Variant* valueEntry = asValueEntry (entry))
		valueEntry->setVariant (held (newValue));
	else if (Boxed::String* textEntry = asTextEntry (entry))
		textEntry->set (textOf (newValue));
	else
		return false;
	signalChanged ();
	return true;
}

Variant ListParam::getSelectedValue () const
{
	return entries.isEmpty () ? Variant () : getValueAt (value);
}

Object* ListParam::getSelectedObject () const
{
	return entries.at (value);
}

// False means only that no entry equals the value; choosing the entry already selected still
// answers true.
bool ListParam::selectValue (const Variant& newValue, bool update)
{
	int32_t index = indexOf (newValue);
	if (index == -1)
		return false;
	setValue (Variant (int64_t (index)), update);
	return true;
}

bool ListParam::selectObject (const Object* entry, bool update)
{
	int32_t index = indexOfObject (entry);
	if (index == -1)
		return false;
	setValue (Variant (int64_t (index)), update);
	return true;
}

void ListParam::removeAt (int32_t index)
{
	if (index < 0 || index >= entries.count ())
		return;
	if (Object* entry = entries.removeAt (index))
		entry->release ();
	// Both setMax and the signal after it can reach an observer that drops the last reference.
	AutoPtr<Parameter> keep = holdSelf ();
	setMax (Variant (int64_t (entries.count () - 1)));
	// The same index may now mean another entry: with "A", "B", "C" and value 1, removing index 0
	// keeps the value at 1 but selects "C" instead of "B".
	signalChanged ();
}

void ListParam::removeAll ()
{
	entries.removeAll ();
	setMax (Variant (int64_t (-1)));
}

// Scripting ---------------------------------------------------------------------

bool ListParam::invokeMethod (Variant& result, IMessage& message)
{
	// Only getValueAt and getSelectedValue write the result. The append methods pass -1, which
	// insertValueAt takes as the end, and selectValue does not tell the script whether an entry
	// was found.
	const CString& method = message.getID ();
	const Variant& first = message.getArg (0);
	if (method == "appendString")
		addString (textOf (first), -1);
	else if (method == "appendValue")
		addValue (first, -1);
	else if (method == "removeAll")
		removeAll ();
	else if (method == "getValueAt")
		result = getValueAt (scriptIndex (first));
	else if (method == "getSelectedValue")
		result = getSelectedValue ();
	else if (method == "selectValue")
		selectValue (first, readUpdate (message));
	else
		return IntParam::invokeMethod (result, message);
	return true;
}

//------------------------------------------------------------------------------------------------
// MenuParam

tresult MenuParam::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<ListParam, IMenuExtension> (this, iid, object);
}

// Sends the menu to the controller at once as the argument of a kExtendMenu message, whatever the
// kNotifyController flag says. Without a controller, or with one that offers no IObserver, the
// menu stays as it is.
void MenuParam::extendMenu (IUnknown* menu)
{
	if (controller == nullptr)
		return;
	if (AutoPtr<IObserver> observer = queryAs<IObserver> (controller))
	{
		AutoPtr<Message> message (new Message (GuiFrameworkIds::kExtendMenu, Variant (menu, true)));
		observer->notify (asSubject (), *message);
	}
}

//------------------------------------------------------------------------------------------------
// PaletteParam

tresult PaletteParam::queryInterface (UIDRef iid, void** object)
{
	// The palette interface is answered by paletteHolder and not by the parameter itself, so it is
	// handled before the request goes on to ListParam.
	if (object && iid == IPaletteProvider::kIID)
	{
		*object = static_cast<IPaletteProvider*> (&paletteHolder);
		return kResultOk;
	}
	return ListParam::queryInterface (iid, object);
}
