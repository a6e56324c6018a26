/*
 * Wraps text dictionaries, one for String and one for CString, in objects that can be compared,
 * copied and archived. One template forwards the calls to an inner dictionary that the
 * constructors create and the destructor releases; without an inner dictionary, reads give empty
 * results and changes do nothing. save() queues one Association per entry in index order, and
 * load() empties the dictionary and appends the pairs in the order they were queued. Small
 * overloads for the two text types hide their differences from the template, with byte texts
 * stored as String in archives.
 */
#include "core/boxes/StringDictionary.h"

#include "core/object/Iterator.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"
#include "text/dictionaries/DictionaryExports.h"

#include <cstring>

DEFINE_CLASS (Association, Object, "Association");
DEFINE_CLASS (StringDictionary, Object, "StringDictionary");
DEFINE_CLASS (CStringDictionary, Object, "CStringDictionary");

namespace {

// Plain data, so archives may make them from typed objects.
const bool recordsCompleted = [] {
	Association::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	StringDictionary::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	CStringDictionary::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	return true;
}();

Variant textVariant (const String& text)
{
	return Variant (text.getObject (), true);
}

void queueAssociation (const Storage& storage, const String& key, const String& value)
{
	// The new object starts with one reference, which is handed on below, so nothing is released
	// here.
	Association* pair = new Association (key, value);
	// The tree takes over the reference.
	storage.getAttributes ().queueAttribute ("", Variant (pair->asUnknown ()), IAttributeList::kTakeReference);
}

// Each queued Association under the empty key, in order; other objects are skipped.
template<class Visit>
void forEachAssociation (const Storage& storage, Visit visit)
{
	// The AutoPtr releases the iterator at the end. A null iterator simply means no visits, and
	// the pair is passed by reference for the duration of the visit.
	AutoPtr<Iterator> iterator (storage.getAttributes ().newQueueIterator ("", Association::classRecord));
	while (iterator && !iterator->done ())
		if (auto* pair = static_cast<Association*> (iterator->next ()))
			visit (*pair);
}

} // namespace

//------------------------------------------------------------------------------------------------
// Association

bool Association::save (const Storage& storage) const
{
	storage.getAttributes ().setAttribute ("key", textVariant (key));
	storage.getAttributes ().setAttribute ("value", textVariant (value));
	return true;
}

bool Association::load (const Storage& storage)
{
	// Both texts are emptied first, so that an attribute absent from the archive does not leave
	// the former text in a reused object.
	key.empty ();
	value.empty ();
	storage.getAttributes ().getString ("key", key);
	storage.getAttributes ().getString ("value", value);
	return true;
}

//------------------------------------------------------------------------------------------------
// TextDictionaryObject

namespace {

// The unused pointer parameter selects the overload, as the return type alone cannot. The text is
// static because callers keep a reference to it after the return.
const String& emptyText (const String*)
{
	static const String empty;
	return empty;
}

const CString& emptyText (const CString*)
{
	static const CString empty;
	return empty;
}

// Case counts here even when the dictionary itself looks up keys without regard to case.
bool sameText (const String& a, const String& b)
{
	return a.compare (b, true) == 0;
}

// Byte for byte.
bool sameText (const CString& a, const CString& b)
{
	return std::strcmp (a.str (), b.str ()) == 0;
}

// Associations hold String texts: byte texts are stored as ASCII.
const String& storedText (const String& text)
{
	return text;
}

String storedText (const CString& text)
{
	return String (TextEncoding::kASCII, text.str ());
}

const String& loadedText (const String& text, const String*)
{
	return text;
}

// The result is a temporary, which lives until the appendEntry() call it is passed to has
// returned; the String overload can return its argument without a copy.
MutableCString loadedText (const String& text, const CString*)
{
	return MutableCString (text, TextEncoding::kASCII);
}

} // namespace

// Releases the reference obtained from the create function that the derived constructors call.
template<class Derived, class Interface, class Text, class OtherInterface>
TextDictionaryObject<Derived, Interface, Text, OtherInterface>::~TextDictionaryObject ()
{
	if (dictionary)
		dictionary->release ();
}

template<class Derived, class Interface, class Text, class OtherInterface>
tresult TextDictionaryObject<Derived, Interface, Text, OtherInterface>::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, Interface> (this, iid, object);
}

template<class Derived, class Interface, class Text, class OtherInterface>
bool TextDictionaryObject<Derived, Interface, Text, OtherInterface>::isCaseSensitive ()
{
	return dictionary && dictionary->isCaseSensitive ();
}

template<class Derived, class Interface, class Text, class OtherInterface>
void TextDictionaryObject<Derived, Interface, Text, OtherInterface>::setCaseSensitive (bool state)
{
	if (dictionary)
		dictionary->setCaseSensitive (state);
}

template<class Derived, class Interface, class Text, class OtherInterface>
int32_t TextDictionaryObject<Derived, Interface, Text, OtherInterface>::countEntries ()
{
	// Zero without an inner dictionary keeps index loops over the entries from running at all.
	return dictionary ? dictionary->countEntries () : 0;
}

template<class Derived, class Interface, class Text, class OtherInterface>
const Text& TextDictionaryObject<Derived, Interface, Text, OtherInterface>::getKeyAt (int32_t index)
{
	// The typed null pointer carries no data; it picks the emptyText() overload that matches Text,
	// so that a reference can be returned even without a dictionary.
	return dictionary ? dictionary->getKeyAt (index) : emptyText (static_cast<const Text*> (nullptr));
}

template<class Derived, class Interface, class Text, class OtherInterface>
const Text& TextDictionaryObject<Derived, Interface, Text, OtherInterface>::getValueAt (int32_t index)
{
	return dictionary ? dictionary->getValueAt (index) : emptyText (static_cast<const Text*> (nullptr));
}

template<class Derived, class Interface, class Text, class OtherInterface>
const Text& TextDictionaryObject<Derived, Interface, Text, OtherInterface>::lookupValue (const Text& key)
{
	return dictionary ? dictionary->lookupValue (key) : emptyText (static_cast<const Text*> (nullptr));
}

template<class Derived, class Interface, class Text, class OtherInterface>
bool TextDictionaryObject<Derived, Interface, Text, OtherInterface>::setEntry (const Text& key, const Text& value)
{
	// False covers both a missing inner dictionary and a refusal by it.
	return dictionary && dictionary->setEntry (key, value);
}

template<class Derived, class Interface, class Text, class OtherInterface>
bool TextDictionaryObject<Derived, Interface, Text, OtherInterface>::appendEntry (const Text& key, const Text& value)
{
	return dictionary && dictionary->appendEntry (key, value);
}

template<class Derived, class Interface, class Text, class OtherInterface>
void TextDictionaryObject<Derived, Interface, Text, OtherInterface>::removeEntry (const Text& key)
{
	if (dictionary)
		dictionary->removeEntry (key);
}

template<class Derived, class Interface, class Text, class OtherInterface>
void TextDictionaryObject<Derived, Interface, Text, OtherInterface>::removeAll ()
{
	if (dictionary)
		dictionary->removeAll ();
}

template<class Derived, class Interface, class Text, class OtherInterface>
void TextDictionaryObject<Derived, Interface, Text, OtherInterface>::copyFrom (Interface* other)
{
	// Copying from itself, through this wrapper or its inner dictionary, must stop here, because
	// removeAll() below would empty the source before it is read. A null source leaves the present
	// entries in place.
	if (dictionary == nullptr || other == nullptr || other == this || other == dictionary)
		return;
	// Entries are replaced, not merged. The case sensitivity setting is not taken over from the
	// source.
	dictionary->removeAll ();
	int32_t count = other->countEntries ();
	for (int32_t i = 0; i < count; i++)
		dictionary->appendEntry (other->getKeyAt (i), other->getValueAt (i));
}

template<class Derived, class Interface, class Text, class OtherInterface>
void TextDictionaryObject<Derived, Interface, Text, OtherInterface>::convertTo (OtherInterface* target,
                                                                                uint32_t encoding)
{
	if (dictionary)
		dictionary->convertTo (target, encoding);
}

template<class Derived, class Interface, class Text, class OtherInterface>
bool TextDictionaryObject<Derived, Interface, Text, OtherInterface>::equals (const Object& other) const
{
	// Casting to this template instance is valid once the class record of Derived matches, so both
	// sides hold the same text type.
	if (!other.canCast (Derived::classRecord))
		return Object::equals (other);
	Interface* a = dictionary;
	Interface* b = static_cast<const TextDictionaryObject&> (other).dictionary;
	// Two wrappers without a dictionary are equal, but one without a dictionary differs from one
	// that holds an empty dictionary.
	if (a == nullptr || b == nullptr)
		return a == b;
	int32_t count = a->countEntries ();
	if (count != b->countEntries ())
		return false;
	// Entries are compared by position, so order matters: a=1, b=2 is not equal to b=2, a=1.
	for (int32_t i = 0; i < count; i++)
		if (!sameText (a->getKeyAt (i), b->getKeyAt (i)) || !sameText (a->getValueAt (i), b->getValueAt (i)))
			return false;
	return true;
}

template<class Derived, class Interface, class Text, class OtherInterface>
bool TextDictionaryObject<Derived, Interface, Text, OtherInterface>::save (const Storage& storage) const
{
	// An empty or missing dictionary queues nothing and still counts as saved. Entries alone are
	// written; the case sensitivity setting is not part of the archive.
	int32_t count = dictionary ? dictionary->countEntries () : 0;
	for (int32_t i = 0; i < count; i++)
		queueAssociation (storage, storedText (dictionary->getKeyAt (i)), storedText (dictionary->getValueAt (i)));
	return true;
}

template<class Derived, class Interface, class Text, class OtherInterface>
bool TextDictionaryObject<Derived, Interface, Text, OtherInterface>::load (const Storage& storage)
{
	// Clearing first makes load() replace the contents, so an archive without pairs leaves an
	// empty dictionary.
	removeAll ();
	forEachAssociation (storage, [&] (Association& pair) {
		appendEntry (loadedText (pair.getKey (), static_cast<const Text*> (nullptr)),
		             loadedText (pair.getValue (), static_cast<const Text*> (nullptr)));
	});
	return true;
}

// The template members are defined in this source file, so other files link against these two
// instantiations. They must follow the member definitions, and another text type would need its
// own line here as well as its own helper overloads.
template class TextDictionaryObject<StringDictionary, IStringDictionary, String, ICStringDictionary>;
template class TextDictionaryObject<CStringDictionary, ICStringDictionary, CString, IStringDictionary>;

//------------------------------------------------------------------------------------------------
// StringDictionary

StringDictionary::StringDictionary ()
: TextDictionaryObject (CreateStringDictionary ())
{}

// Delegating to the default constructor creates the inner dictionary first, so copyFrom() has a
// target. A null source gives an empty dictionary.
StringDictionary::StringDictionary (IStringDictionary* other)
: StringDictionary ()
{
	if (other)
		copyFrom (other);
}

// Copies the entries into a new inner dictionary instead of sharing the other's, so later changes
// to one do not show in the other.
StringDictionary::StringDictionary (const StringDictionary& other)
: StringDictionary (other.getDictionary ())
{}

//------------------------------------------------------------------------------------------------
// CStringDictionary

CStringDictionary::CStringDictionary ()
: TextDictionaryObject (CreateCStringDictionary ())
{}

CStringDictionary::CStringDictionary (ICStringDictionary* other)
: CStringDictionary ()
{
	if (other)
		copyFrom (other);
}

// As with StringDictionary, the entries are copied into a separate inner dictionary and the case
// sensitivity setting stays at its initial state.
CStringDictionary::CStringDictionary (const CStringDictionary& other)
: CStringDictionary (other.getDictionary ())
{}
