/*
 * Keeps an ordered list of texts, each boxed in an object of its own, and formats error events as
 * log lines. Object cleanup is on from the start, so the underlying list owns the boxes. Adding a
 * text makes a new box; the methods that remove one entry unlink the box and then release it
 * themselves. Searches walk from the head and compare text by text, so their cost grows with the
 * list.
 */
#include "storage/StringList.h"

#include "core/object/TextListBuilder.h"
#include "storage/Attributes.h"
#include "storage/DateTime.h"
#include "storage/Storage.h"

DEFINE_CLASS (StringList, Object, "StringList");

StringList::StringList ()
{
	entries.setObjectCleanup (true);
}

StringList::StringList (const ::String* texts, int32_t count)
: StringList ()
{
	for (int32_t i = 0; texts && i < count; i++)
		append (texts[i]);
}

Object* StringList::clone () const
{
	auto* copy = new StringList;
	copy->entries.setObjectCleanup (entries.isObjectCleanup ());
	// The copy gets new boxes, so a later setAt on one list leaves the other alone.
	copy->appendAll (*this);
	return copy;
}

void StringList::append (const ::String& text)
{
	entries.add (new Boxed::String (text));
}

void StringList::prepend (const ::String& text)
{
	entries.getNodes ().prepend (new Boxed::String (text));
}

void StringList::appendAll (const StringList& other)
{
	if (&other == this)
	{
		// The count is taken before anything is added, since a walk along the nodes would keep
		// meeting the new ones and not end. A list of "a", "b" becomes "a", "b", "a", "b".
		int32_t n = count ();
		for (int32_t i = 0; i < n; i++)
			append (at (i));
		return;
	}
	for (auto* node = other.entries.getNodes ().getHead (); node; node = node->next)
		append (static_cast<Boxed::String*> (node->value)->get ());
}

StringList& StringList::assign (const StringList& other)
{
	// Assigning a list to itself must not reach removeAll, which would empty the source as well.
	if (&other != this)
	{
		removeAll ();
		appendAll (other);
	}
	return *this;
}

void StringList::addUnique (const ::String& text)
{
	// Case counts here: "Abc" is added beside "abc".
	if (!contains (text, true))
		append (text);
}

void StringList::addSorted (const ::String& text)
{
	entries.addSorted (new Boxed::String (text));
}

void StringList::addUniqueSorted (const ::String& text)
{
	if (!contains (text, true))
		addSorted (text);
}

::String StringList::at (int32_t index) const
{
	Boxed::String* entry = index >= 0 ? entryAt (index) : nullptr;
	return entry ? entry->get () : ::String ();
}

bool StringList::setAt (int32_t index, const ::String& text)
{
	Boxed::String* entry = index >= 0 ? entryAt (index) : nullptr;
	if (entry == nullptr)
		return false;
	// The box stays and only its text changes; a sorted list is not put in order again.
	entry->set (text);
	return true;
}

// Gives the first match or null. The list still owns the entry, so a caller that removes it has to
// release it.
Boxed::String* StringList::find (const ::String& text, bool caseSensitive) const
{
	for (auto* node = entries.getNodes ().getHead (); node; node = node->next)
	{
		auto* entry = static_cast<Boxed::String*> (node->value);
		if (entry->get ().compare (text, caseSensitive) == 0)
			return entry;
	}
	return nullptr;
}

bool StringList::contains (const ::String& text, bool caseSensitive) const
{
	return find (text, caseSensitive) != nullptr;
}

// Looks for the entries inside the text, not the other way round: the entry "cat" is found in
// "concatenate".
bool StringList::isAnyContainedIn (const ::String& text, bool caseSensitive) const
{
	for (auto* node = entries.getNodes ().getHead (); node; node = node->next)
		if (text.index (static_cast<Boxed::String*> (node->value)->get (), caseSensitive) >= 0)
			return true;
	return false;
}

bool StringList::intersects (const StringList& other, bool caseSensitive) const
{
	for (auto* node = entries.getNodes ().getHead (); node; node = node->next)
		if (other.contains (static_cast<Boxed::String*> (node->value)->get (), caseSensitive))
			return true;
	return false;
}

bool StringList::equals (const StringList& other) const
{
	auto* a = entries.getNodes ().getHead ();
	auto* b = other.entries.getNodes ().getHead ();
	for (; a && b; a = a->next, b = b->next)
		if (static_cast<Boxed::String*> (a->value)->get () != static_cast<Boxed::String*> (b->value)->get ())
			return false;
	// Both walks must end together: a longer list has a node left over and differs. Order counts
	// too, so "a", "b" does not equal "b", "a".
	return a == nullptr && b == nullptr;
}

::String StringList::join (const ::String& separator) const
{
	::String result;
	for (auto* node = entries.getNodes ().getHead (); node; node = node->next)
	{
		// The test is on the text so far, so empty entries at the front add no separator: "", "a",
		// "b" joined with "," gives "a,b", while "a", "", "b" gives "a,,b".
		if (!result.isEmpty ())
			result.append (separator);
		result.append (static_cast<Boxed::String*> (node->value)->get ());
	}
	return result;
}

void StringList::addTo (TextListBuilder& builder) const
{
	for (auto* node = entries.getNodes ().getHead (); node && !builder.isFull (); node = node->next)
		builder.add (static_cast<Boxed::String*> (node->value)->get ());
}

bool StringList::remove (const ::String& text)
{
	Boxed::String* entry = find (text, true);
	if (entry == nullptr || !entries.remove (entry))
		return false;
	entry->release ();
	return true;
}

bool StringList::removeFirst ()
{
	auto* node = entries.getNodes ().getHead ();
	if (node == nullptr)
		return false;
	Object* entry = node->value;
	entries.remove (entry);
	entry->release ();
	return true;
}

bool StringList::removeLast ()
{
	auto* node = entries.getNodes ().getTail ();
	if (node == nullptr)
		return false;
	Object* entry = node->value;
	// Unlinks the tail node directly, without a search for its object. The entry was read
	// beforehand, as the node must not be used after this.
	entries.getNodes ().removeNode (node);
	entry->release ();
	return true;
}

// Matches with case, and adds nothing when the text is not in the list.
bool StringList::moveToFront (const ::String& text)
{
	Boxed::String* entry = find (text, true);
	if (entry == nullptr)
		return false;
	if (entries.getNodes ().getHead ()->value != entry)
	{
		// The same object moves; the list's reference goes with it.
		entries.remove (entry);
		entries.getNodes ().prepend (entry);
	}
	return true;
}

bool StringList::save (const Storage& storage) const
{
	// The entries themselves are queued, shared and not copied, under the same key that load
	// reads.
	storage.getAttributes ().queueObjects ("", entries, IAttributeList::kShare);
	return true;
}

bool StringList::load (const Storage& storage)
{
	ObjectList loaded;
	// Asks for Boxed::String objects, the class that the casts in the other methods rely on. What
	// is loaded goes behind the entries already present, in its own order.
	storage.getAttributes ().getObjects ("", loaded, Boxed::String::classRecord);
	// The loaded entries move over; loaded no longer owns them.
	while (auto* node = loaded.getNodes ().getHead ())
	{
		Object* entry = node->value;
		loaded.getNodes ().removeNode (node);
		entries.add (entry);
	}
	return true;
}

bool hasSource (const ErrorEvent& event)
{
	return !event.moreText.isEmpty ();
}

::String formatLogLine (const ErrorEvent& event, uint32_t options)
{
	::String line;
	// 1900-01-01 00:00:00 counts as an event without a time and gets no stamp; the milliseconds
	// are not looked at.
	bool isDefaultTime = event.year == 1900 && event.month == 1 && event.day == 1 && event.hour == 0 &&
	                     event.minute == 0 && event.second == 0;
	if ((options & 1) && !isDefaultTime)
	{
		::String stamp;
		formatDateTime (stamp, DateTime {event.year, event.month, event.day, event.hour, event.minute, event.second,
		                                 event.millisecond});
		line.append (stamp).appendASCII (" ");
	}
	// With options 2, type 2, source "Disk" and message "Full" the line is "[Error] (Disk): Full";
	// without a source it is "[Error]: Full".
	if (options & 2)
	{
		static const char* const kTags[] = {"[Info]", "[Warning]", "[Error]", "[Exception]"};
		// The table ends at type 3; from 4 on the line gets no tag, but still the source and the
		// colon.
		if (event.type < 4)
			line.appendASCII (kTags[event.type]);
		if (hasSource (event))
			line.appendASCII (" (").append (event.moreText).appendASCII (")");
		line.appendASCII (": ");
	}
	line.append (event.message);
	return line;
}
