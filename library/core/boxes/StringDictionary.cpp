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
	Association* pair = new Association (key, value);
	// The tree takes over the reference.
	storage.getAttributes ().queueAttribute ("", Variant (pair->asUnknown ()), IAttributeList::kTakeReference);
}

// Each queued Association under the empty key, in order; other objects are skipped.
template<class Visit>
void forEachAssociation (const Storage& storage, Visit visit)
{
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
	key.empty ();
	value.empty ();
	storage.getAttributes ().getString ("key", key);
	storage.getAttributes ().getString ("value", value);
	return true;
}

//------------------------------------------------------------------------------------------------
// StringDictionary

StringDictionary::StringDictionary ()
: dictionary (CreateStringDictionary ())
{}

StringDictionary::StringDictionary (IStringDictionary* other)
: StringDictionary ()
{
	if (other)
		copyFrom (other);
}

StringDictionary::StringDictionary (const StringDictionary& other)
: StringDictionary (other.dictionary)
{}

StringDictionary::~StringDictionary ()
{
	if (dictionary)
		dictionary->release ();
}

tresult StringDictionary::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IStringDictionary> (this, iid, object);
}

bool StringDictionary::isCaseSensitive ()
{
	return dictionary && dictionary->isCaseSensitive ();
}

void StringDictionary::setCaseSensitive (bool state)
{
	if (dictionary)
		dictionary->setCaseSensitive (state);
}

int32_t StringDictionary::countEntries ()
{
	return dictionary ? dictionary->countEntries () : 0;
}

namespace {
const String& emptyText ()
{
	static const String empty;
	return empty;
}
const CString& emptyCText ()
{
	static const CString empty;
	return empty;
}
} // namespace

const String& StringDictionary::getKeyAt (int32_t index)
{
	return dictionary ? dictionary->getKeyAt (index) : emptyText ();
}

const String& StringDictionary::getValueAt (int32_t index)
{
	return dictionary ? dictionary->getValueAt (index) : emptyText ();
}

const String& StringDictionary::lookupValue (const String& key)
{
	return dictionary ? dictionary->lookupValue (key) : emptyText ();
}

bool StringDictionary::setEntry (const String& key, const String& value)
{
	return dictionary && dictionary->setEntry (key, value);
}

bool StringDictionary::appendEntry (const String& key, const String& value)
{
	return dictionary && dictionary->appendEntry (key, value);
}

void StringDictionary::removeEntry (const String& key)
{
	if (dictionary)
		dictionary->removeEntry (key);
}

void StringDictionary::removeAll ()
{
	if (dictionary)
		dictionary->removeAll ();
}

void StringDictionary::copyFrom (IStringDictionary* other)
{
	// Pairs only: this dictionary keeps its own case sensitivity.
	if (dictionary == nullptr || other == nullptr || other == this || other == dictionary)
		return;
	dictionary->removeAll ();
	int32_t count = other->countEntries ();
	for (int32_t i = 0; i < count; i++)
		dictionary->appendEntry (other->getKeyAt (i), other->getValueAt (i));
}

void StringDictionary::convertTo (ICStringDictionary* target, uint32_t encoding)
{
	if (dictionary)
		dictionary->convertTo (target, encoding);
}

bool StringDictionary::equals (const Object& other) const
{
	if (!other.canCast (classRecord))
		return Object::equals (other);
	IStringDictionary* a = dictionary;
	IStringDictionary* b = static_cast<const StringDictionary&> (other).dictionary;
	if (a == nullptr || b == nullptr)
		return a == b;
	int32_t count = a->countEntries ();
	if (count != b->countEntries ())
		return false;
	for (int32_t i = 0; i < count; i++)
		if (a->getKeyAt (i).compare (b->getKeyAt (i), true) != 0 ||
		    a->getValueAt (i).compare (b->getValueAt (i), true) != 0)
			return false;
	return true;
}

bool StringDictionary::save (const Storage& storage) const
{
	int32_t count = dictionary ? dictionary->countEntries () : 0;
	for (int32_t i = 0; i < count; i++)
		queueAssociation (storage, dictionary->getKeyAt (i), dictionary->getValueAt (i));
	return true;
}

bool StringDictionary::load (const Storage& storage)
{
	removeAll ();
	forEachAssociation (storage, [&] (Association& pair) { appendEntry (pair.getKey (), pair.getValue ()); });
	return true;
}

//------------------------------------------------------------------------------------------------
// CStringDictionary

CStringDictionary::CStringDictionary ()
: dictionary (CreateCStringDictionary ())
{}

CStringDictionary::CStringDictionary (ICStringDictionary* other)
: CStringDictionary ()
{
	if (other)
		copyFrom (other);
}

CStringDictionary::CStringDictionary (const CStringDictionary& other)
: CStringDictionary (other.dictionary)
{}

CStringDictionary::~CStringDictionary ()
{
	if (dictionary)
		dictionary->release ();
}

tresult CStringDictionary::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, ICStringDictionary> (this, iid, object);
}

bool CStringDictionary::isCaseSensitive ()
{
	return dictionary && dictionary->isCaseSensitive ();
}

void CStringDictionary::setCaseSensitive (bool state)
{
	if (dictionary)
		dictionary->setCaseSensitive (state);
}

int32_t CStringDictionary::countEntries ()
{
	return dictionary ? dictionary->countEntries () : 0;
}

const CString& CStringDictionary::getKeyAt (int32_t index)
{
	return dictionary ? dictionary->getKeyAt (index) : emptyCText ();
}

const CString& CStringDictionary::getValueAt (int32_t index)
{
	return dictionary ? dictionary->getValueAt (index) : emptyCText ();
}

const CString& CStringDictionary::lookupValue (const CString& key)
{
	return dictionary ? dictionary->lookupValue (key) : emptyCText ();
}

bool CStringDictionary::setEntry (const CString& key, const CString& value)
{
	return dictionary && dictionary->setEntry (key, value);
}

bool CStringDictionary::appendEntry (const CString& key, const CString& value)
{
	return dictionary && dictionary->appendEntry (key, value);
}

void CStringDictionary::removeEntry (const CString& key)
{
	if (dictionary)
		dictionary->removeEntry (key);
}

void CStringDictionary::removeAll ()
{
	if (dictionary)
		dictionary->removeAll ();
}

void CStringDictionary::copyFrom (ICStringDictionary* other)
{
	if (dictionary == nullptr || other == nullptr || other == this || other == dictionary)
		return;
	dictionary->removeAll ();
	int32_t count = other->countEntries ();
	for (int32_t i = 0; i < count; i++)
		dictionary->appendEntry (other->getKeyAt (i), other->getValueAt (i));
}

void CStringDictionary::convertTo (IStringDictionary* target, uint32_t encoding)
{
	if (dictionary)
		dictionary->convertTo (target, encoding);
}

bool CStringDictionary::equals (const Object& other) const
{
	if (!other.canCast (classRecord))
		return Object::equals (other);
	ICStringDictionary* a = dictionary;
	ICStringDictionary* b = static_cast<const CStringDictionary&> (other).dictionary;
	if (a == nullptr || b == nullptr)
		return a == b;
	int32_t count = a->countEntries ();
	if (count != b->countEntries ())
		return false;
	for (int32_t i = 0; i < count; i++)
		if (std::strcmp (a->getKeyAt (i).str (), b->getKeyAt (i).str ()) != 0 ||
		    std::strcmp (a->getValueAt (i).str (), b->getValueAt (i).str ()) != 0)
			return false;
	return true;
}

bool CStringDictionary::save (const Storage& storage) const
{
	int32_t count = dictionary ? dictionary->countEntries () : 0;
	for (int32_t i = 0; i < count; i++)
		queueAssociation (storage, String (TextEncoding::kASCII, dictionary->getKeyAt (i).str ()),
		                  String (TextEncoding::kASCII, dictionary->getValueAt (i).str ()));
	return true;
}

bool CStringDictionary::load (const Storage& storage)
{
	removeAll ();
	forEachAssociation (storage, [&] (Association& pair) {
		appendEntry (MutableCString (pair.getKey (), TextEncoding::kASCII),
		             MutableCString (pair.getValue (), TextEncoding::kASCII));
	});
	return true;
}
