/*
 * Finds class records and creates objects from them. Each registered record sits in a flat list,
 * used for UID lookup and iteration, and in a hash bucket chosen by its persistent name, used for
 * lookup by text. Registering and unregistering must change both, and the name must stay the same
 * in between because it selects the bucket again.
 */
#include "core/object/ClassRegistry.h"
#include "core/object/Object.h"
#include "RefCountedIterator.h"

#include <cstring>

// Long keys contribute only their length, first two and last two characters, so different names
// can collide and findClass must still compare the text. For "ab", h is 97 * 257 + 98 = 25027, and
// with n = 2 r is 25027 * 4 + 25027 = 125135. Null hashes like an empty key.
uint32_t ClassRegistry::hashKey (const char* key, uint32_t bucketCount)
{
	const char* text = key ? key : "";
	uint32_t n = uint32_t (std::strlen (text));
	// Bytes count as signed values, as the stored hash tables were built.
	auto c = [text] (uint32_t i) { return uint32_t (int32_t (static_cast<signed char> (text[i]))); };
	uint32_t h = 0;
	if (n > 3)
		h = ((c (0) * 257 + c (1)) * 257 + c (n - 2)) * 257 + c (n - 1);
	else
		for (uint32_t i = 0; i < n; i++)
			h = h * 257 + c (i);
	// The remainder keeps the shift below 32, as a wider shift of a 32-bit value is undefined.
	uint32_t r = ((h << (n % 32)) + h) & 0x7FFFFFFF;
	return bucketCount ? r % bucketCount : 0;
}

void ClassRegistry::registerClass (const ClassRecord& record)
{
	records.add (&record);
	Entry entry;
	entry.key = record.getPersistentName ();
	entry.record = &record;
	buckets[hashKey (entry.key)].add (entry);
	entryCount++;
}

bool ClassRegistry::unregister (const ClassRecord& record)
{
	// A record that is not in the list leaves the buckets untouched, so a second unregister just
	// returns false.
	if (!records.remove (&record))
		return false;
	Entry entry;
	entry.record = &record;
	if (buckets[hashKey (record.getPersistentName ())].remove (entry))
		entryCount--;
	return true;
}

// Matches the persistent name given to the record, not its className. Null is looked up as an
// empty name.
const ClassRecord* ClassRegistry::findClass (const char* className) const
{
	const char* key = className ? className : "";
	const Core::Vector<Entry>& bucket = buckets[hashKey (key)];
	for (const Entry& entry : bucket)
		if (std::strcmp (entry.key ? entry.key : "", key) == 0)
			return entry.record;
	return nullptr;
}

const ClassRecord* ClassRegistry::findClass (UIDRef classUID) const
{
	// Refused up front, so that records whose UID is null cannot match.
	if (classUID.isNull ())
		return nullptr;
	for (const ClassRecord* record : records)
		if (record->getClassUID () == classUID)
			return record;
	return nullptr;
}

Object* ClassRegistry::createObject (const char* className) const
{
	const ClassRecord* record = findClass (className);
	return record ? record->createInstance () : nullptr;
}

Object* ClassRegistry::createObject (UIDRef classUID) const
{
	const ClassRecord* record = findClass (classUID);
	return record ? record->createInstance () : nullptr;
}

tresult ClassRegistry::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == ITypeLibrary::kIID || iid == IUnknown::kIID)
	{
		*object = static_cast<ITypeLibrary*> (this);
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

namespace {

/** Walks the registered records; the registry must outlive it. */
class TypeIterator final: public RefCountedIterator
{
public:
	explicit TypeIterator (const ClassRegistry& registry)
	: registry (registry)
	{}

	// Asks the registry for its count each time, so the end moves when classes are registered or
	// removed during a walk.
	bool done () override { return index >= registry.countClasses (); }
	IUnknown* nextUnknown () override
	{
		if (done ())
			return nullptr;
		const ClassRecord* record = registry.getClass (index++);
		return static_cast<ITypeInfo*> (const_cast<ClassRecord*> (record));
	}

private:
	const ClassRegistry& registry;
	int32_t index = 0;
};

} // namespace

IIterator* ClassRegistry::newTypeIterator ()
{
	return new (std::nothrow) TypeIterator (*this);
}

// Adds one member per table row until the row with a null name, so a table must end with such a
// row. A type without a table adds nothing and still succeeds; the table of Container yields the
// single member "count".
tresult ClassRegistry::getTypeDetails (ITypeInfoDetails& details, const ITypeInfo& type)
{
	auto row = static_cast<const ClassRecord::PropertyRow*> (type.getPropertyTable ());
	for (; row && row->name; row++)
	{
		MemberDescription member;
		member.name = row->name;
		member.typeName = "";
		member.typeCode = 1;
		details.addMember (member);
	}
	return kResultOk;
}
