/*
 * Describes one class at run time: its names, parent, factory, UID, attributes and script tables.
 * Unless hidden, a record enters the runtime's class registry as it is constructed, and the
 * registry then finds it by persistent name or UID and creates objects through it. UID, attributes
 * and tables can be filled in later, because lookups and flags read the record at the time of the
 * call.
 */
#include "core/object/ClassRecord.h"
#include "core/object/BaseRuntime.h"
#include "core/object/ModuleReference.h"
#include "core/object/Object.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include <cstring>

ClassRecord::ClassRecord (const ClassRecord* parent, const char* className, CreateFunction createFunction,
                          const char* persistentName, bool hidden)
: parent (parent),
  createFunction (createFunction),
  className (className),
  persistentName (persistentName)
{
	// The registry reads the persistent name during this call, so the names must already be set,
	// as the initializer list ensures. Hidden records cannot be found by name or UID.
	if (!hidden)
		BaseRuntime::instance ().getClassRegistry ().registerClass (*this);
}

bool ClassRecord::setClassUID (const char* bracedText)
{
	// Parsed into a local first, so malformed text leaves the previous UID in place.
	UID uid;
	if (!uid.fromText (bracedText, UID::kBraced))
		return false;
	classUID = uid;
	return true;
}

// Appends without looking for an equal key, so a key can occur twice; removeAttribute then takes
// out the first. Returns false once kMaxAttributes slots are used.
bool ClassRecord::addAttribute (const char* key, int32_t value)
{
	if (attributeCount >= kMaxAttributes)
		return false;
	Attribute& attribute = attributes[attributeCount++];
	attribute = Attribute ();
	attribute.kind = Attribute::kInteger;
	attribute.key = key;
	attribute.intValue = value;
	return true;
}

bool ClassRecord::addAttribute (const char* key, const char* text)
{
	if (attributeCount >= kMaxAttributes)
		return false;
	Attribute& attribute = attributes[attributeCount++];
	attribute = Attribute ();
	attribute.kind = Attribute::kString;
	attribute.key = key;
	attribute.text = text;
	return true;
}

bool ClassRecord::removeAttribute (const char* key)
{
	for (int32_t i = 0; i < attributeCount; i++)
	{
		const char* own = attributes[i].key;
		// Two keys match by text, but a null key matches only another null key, which keeps strcmp
		// away from null.
		bool same = own && key ? std::strcmp (own, key) == 0 : own == key;
		if (!same)
			continue;
		// Closes the gap and keeps the order: removing a from a, b, c moves b and c to slots 0 and
		// 1 and resets slot 2. Indexes held by callers shift accordingly.
		for (int32_t j = i + 1; j < attributeCount; j++)
			attributes[j - 1] = attributes[j];
		attributes[--attributeCount] = Attribute ();
		return true;
	}
	return false;
}

const char* ClassRecord::getAttributeKey (int32_t index) const
{
	return index >= 0 && index < attributeCount ? attributes[index].key : nullptr;
}

bool ClassRecord::getAttributeValue (int32_t index, Variant& value) const
{
	if (index < 0 || index >= attributeCount)
		return false;
	const Attribute& attribute = attributes[index];
	if (attribute.kind == Attribute::kString)
	{
		String text (attribute.text);
		value.setStringObject (text.getObject (), true);
	}
	else
		value.setInt (attribute.intValue);
	return true;
}

// Starts at this record, so a class inherits itself. Records are compared by address, not by name.
bool ClassRecord::inherits (const ClassRecord& other) const
{
	for (const ClassRecord* record = this; record; record = record->parent)
		if (record == &other)
			return true;
	return false;
}

bool ClassRecord::isRegistered () const
{
	return BaseRuntime::instance ().getClassRegistry ().contains (*this);
}

tresult ClassRecord::queryInterface (UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (iid == ITypeInfo::kIID || iid == ITypeInfo::kClassIID || iid == IUnknown::kIID)
	{
		*object = static_cast<ITypeInfo*> (this);
		return kResultOk;
	}
	*object = nullptr;
	return kNoInterface;
}

// Derived on each call, so tables set after construction count: a record with no create function
// but a method table reports its stored flags plus kAbstract and kScriptable.
uint32_t ClassRecord::getFlags () const
{
	uint32_t flags = storedFlags;
	if (createFunction == nullptr)
		flags |= kAbstract;
	if (methodTable || propertyTable)
		flags |= kScriptable;
	return flags;
}

const void* ClassRecord::getModule () const
{
	return getModuleReference ();
}

IObject* ClassRecord::newInstance () const
{
	Object* object = createInstance ();
	return object ? object->asObject () : nullptr;
}
