/*
 * Keeps the registered classes as heap entries that stand both in an ordered list, for access by
 * index, and in a hash bucket, for lookup by class id. Both containers point to the same entry, so
 * they must change together and the entry is freed once. Creating an object finds the entry, calls
 * its create function and queries the new object for the wanted interface. Class attributes are
 * gathered from the provider, the entry's own list, the subcategory and the translation table, in
 * that order.
 */
#include "core/factory/ClassFactory.h"

#include "core/values/TranslationTable.h"
#include "core/portable/DebugOutput.h"
#include "core/values/CString.h"
#include "core/values/Hash.h"
#include "core/values/Variant.h"
#include "storage/IAttributeList.h"

namespace {

// Holds no reference of its own. The destructor clears it, so a call of instance() after the last
// release makes a new factory.
ClassFactory* theInstance = nullptr;

Variant stringValue (const String& text)
{
	return Variant (text.getObject (), true);
}

} // namespace

ClassFactory* ClassFactory::instance ()
{
	// The first caller gets the reference the new object starts with, so only later callers need a
	// retain.
	if (theInstance)
		theInstance->retain ();
	else
		theInstance = new ClassFactory;
	return theInstance;
}

ClassFactory::ClassFactory ()
: entries (5)
{}

ClassFactory::~ClassFactory ()
{
	removeAll ();
	// The constructor is public, so a separately made factory may end here too and must leave the
	// shared pointer alone.
	if (theInstance == this)
		theInstance = nullptr;
}

tresult ClassFactory::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IClassFactory::kAlternateIID)
	{
		*object = static_cast<IClassFactory*> (this);
		retain ();
		return kResultOk;
	}
	return queryInterfaceOf<RefCounted, IClassFactory> (this, iid, object);
}

int32_t ClassFactory::bucketOf (UIDRef classUID)
{
	uint32_t hash = Hash (&classUID, sizeof (UID), 0) & 0x7FFFFFFF;
	// Of the hash only the low eight bits count: 0x80000123 is masked to 0x123, or 291, and falls
	// into bucket 35.
	return int32_t (hash % kBucketCount);
}

ClassFactory::Entry* ClassFactory::findEntry (UIDRef classUID) const
{
	// Ids that share a bucket are told apart by the full comparison. registerClass refuses
	// duplicates, so at most one entry matches.
	for (Entry* entry : uidTable[bucketOf (classUID)])
		if (entry->description.classUID == classUID)
			return entry;
	return nullptr;
}

tresult ClassFactory::createInstance (UIDRef classUID, UIDRef iid, void** object)
{
	// Cleared first so that the caller sees null when the class is unknown or its creation fails.
	if (object)
		*object = nullptr;
	Entry* entry = findEntry (classUID);
	if (entry == nullptr || entry->create == nullptr)
		return kClassNotRegistered;
	IUnknown* created = entry->create (classUID, entry->userData);
	if (created == nullptr)
		return kClassNotRegistered;
	// A successful query adds the caller's reference, so the creation reference can go. After a
	// failed query this release gives up the object.
	tresult result = created->queryInterface (iid, object);
	created->release ();
	return result;
}

bool ClassFactory::getClassDescription (int32_t index, ClassDescription& description)
{
	if (index < 0 || index >= entries.count ())
		return false;
	description = entries.at (index)->description;
	return true;
}

bool ClassFactory::getClassAttributes (UIDRef classUID, IAttributeList& receiver)
{
	// The provider is asked before the lookup, so a class id without an entry here can still get
	// attributes.
	bool result = attributeProvider ? attributeProvider->getClassAttributes (receiver, classUID) : false;
	Entry* entry = findEntry (classUID);
	if (entry == nullptr)
		return result;
	const ClassDescription& description = entry->description;
	if (entry->attributes)
	{
		receiver.addFrom (*entry->attributes, nullptr);
		result = true;
	}
	if (folderAttributes && !description.subCategory.isEmpty ())
	{
		receiver.setAttribute ("Class:Folder", stringValue (description.subCategory), 0);
		result = true;
	}
	// Without a translation table there is no translation to report.
	if (localizedAttributes && TranslationTable::hasGlobal ())
	{
		struct Localized
		{
			const String& text;
			const char* key;
		} localized[] = {{description.name, "Class:LocalizedName"},
		                 {description.subCategory, "Class:LocalizedSubCategory"},
		                 {description.description, "Class:LocalizedDescription"}};
		for (const Localized& item : localized)
		{
			if (item.text.isEmpty ())
				continue;
			String translated = TranslationTable::translate (CString (), item.text);
			// A text that the translation leaves unchanged is not reported, so a missing key tells
			// the receiver to use the original.
			if (!(translated == item.text))
			{
				receiver.setAttribute (item.key, stringValue (translated), 0);
				result = true;
			}
		}
	}
	return result;
}

bool ClassFactory::registerClass (const ClassDescription& description, CreateFunction create, void* userData,
                                  IAttributeList* attributes)
{
	if (findEntry (description.classUID))
	{
		DebugOutput::warning ("UID conflict on class registration: %s (%s %s)\n",
		                      MutableCString (description.name).str (), MutableCString (description.category).str (),
		                      MutableCString (description.subCategory).str ());
		return false;
	}
	Entry* entry = new Entry;
	entry->description = description;
	entry->create = create;
	entry->userData = userData;
	entry->attributes = attributes;
	if (attributes)
		attributes->retain ();
	// If the list refuses the entry, the bucket is not tried. If the bucket refuses it, the entry
	// leaves the list before it is freed, so neither container keeps a dangling pointer.
	if (!entries.add (entry) || !uidTable[bucketOf (description.classUID)].add (entry))
	{
		entries.remove (entry);
		freeEntry (entry);
		return false;
	}
	return true;
}

void ClassFactory::freeEntry (Entry* entry)
{
	if (entry->attributes)
		entry->attributes->release ();
	delete entry;
}

bool ClassFactory::unregisterClass (UIDRef classUID)
{
	Entry* entry = findEntry (classUID);
	if (entry == nullptr)
		return false;
	entries.remove (entry);
	// The bucket is worked out before the entry is freed, because classUID may refer to the id
	// stored inside that entry.
	uidTable[bucketOf (classUID)].remove (entry);
	freeEntry (entry);
	return true;
}

bool ClassFactory::removeAll ()
{
	// The list reaches each entry once. The buckets hold the same pointers and are only emptied.
	for (Entry* entry : entries)
		freeEntry (entry);
	entries.removeAll ();
	for (Core::Vector<Entry*>& bucket : uidTable)
		bucket.removeAll ();
	return true;
}

void ClassFactory::setAttributeProvider (IClassAttributeProvider* provider)
{
	attributeProvider = AutoPtr<IClassAttributeProvider>::shared (provider);
}
