// Publishing the program's registered classes to a class factory, and the
// class-attribute provider that answers their class attributes.

#include "core/factory/ClassFactory.h"
#include "core/object/BaseRuntime.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "storage/IAttributeList.h"

#include <cstring>

namespace {

/** Creates the record's object; the factory queries it and releases this reference. */
IUnknown* createNative (UIDRef classUID, void* userData)
{
	// The user data is the record given at registration, so the record must outlive its factory
	// entry. A null record or a failed creation gives null, which createInstance reports as
	// kClassNotRegistered.
	const ClassRecord* record = static_cast<const ClassRecord*> (userData);
	Object* object = record ? record->createInstance () : nullptr;
	return object ? object->asObject () : nullptr;
}

String textOf (const char* text, size_t length)
{
	String result;
	// With length 0 the pointer is not touched, which lets describe() pass a null description.
	if (length)
		result.appendCString (TextEncoding::kUTF8, text, int32_t (length));
	return result;
}

/** The record's category "Vendor:Subcategory" split at its first colon; an
    empty or missing category is the library's own vendor "Vyr". */
ClassDescription describe (const ClassRecord& record)
{
	ClassDescription description;
	const char* category = record.getCategory ();
	if (category == nullptr || *category == 0)
		category = "Vyr";
	// For "A:B:C" the search stops at index 1, giving category "A" and subcategory "B:C". Without
	// a colon the whole text is the category. A text that starts with the colon gives an empty
	// category, not the default one.
	const char* colon = std::strchr (category, ':');
	description.classUID = record.getClassUID ();
	description.category = textOf (category, colon ? size_t (colon - category) : std::strlen (category));
	if (colon)
		description.subCategory = textOf (colon + 1, std::strlen (colon + 1));
	const char* name = record.getPersistentName ();
	// The persistent name must not be null, as its length is taken unchecked, while a null
	// description gives an empty text.
	description.name = textOf (name, std::strlen (name));
	const char* text = record.getDescription ();
	description.description = textOf (text, text ? std::strlen (text) : 0);
	return description;
}

/** Answers the class attributes of the records of one runtime's registry. */
class RuntimeAttributeProvider: public RefCounted,
								public IClassAttributeProvider
{
public:
	// The registry is only referred to, so it must outlive this provider, which the factory may
	// keep long after publishing.
	explicit RuntimeAttributeProvider (ClassRegistry& registry)
	: registry (registry)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IClassAttributeProvider> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	bool getClassAttributes (IAttributeList& receiver, UIDRef classUID) override
	{
		const ClassRecord* record = nullptr;
		for (int32_t i = 0; i < registry.countClasses () && !record; i++)
		{
			const ClassRecord* candidate = registry.getClass (i);
			// Records with a default-constructed id are passed over, so a query for that id finds
			// nothing even if such records exist.
			if (candidate && candidate->getClassUID () != UID () && candidate->getClassUID () == classUID)
				record = candidate;
		}
		if (record == nullptr || record->getAttributeCount () == 0)
			return false;
		for (int32_t i = 0; i < record->getAttributeCount (); i++)
		{
			Variant value;
			// An attribute whose value can't be read is left out, yet the result is still true
			// once the record lists attributes.
			if (record->getAttributeValue (i, value))
				receiver.setAttribute (CString (record->getAttributeKey (i)), value, 0);
		}
		return true;
	}

private:
	ClassRegistry& registry;
};

} // namespace

bool BaseRuntime::publishNativeClasses (ClassFactory& factory, const char* vendor, IClassFilter* filter)
{
	// The AutoPtr takes over the creation reference and the factory retains its own, so the
	// provider lives on after this method. It replaces an earlier provider even if no class gets
	// published below.
	AutoPtr<RuntimeAttributeProvider> provider (new RuntimeAttributeProvider (classRegistry));
	factory.setAttributeProvider (provider);
	// A null vendor selects the same default that describe() gives to records without a category.
	const char* wanted = vendor ? vendor : "Vyr";
	String wantedVendor = textOf (wanted, std::strlen (wanted));

	int32_t published = 0;
	for (int32_t i = 0; i < classRegistry.countClasses (); i++)
	{
		const ClassRecord* record = classRegistry.getClass (i);
		if (record == nullptr || record->getClassUID () == UID ())
			continue;
		ClassDescription description = describe (*record);
		if (!(description.category == wantedVendor))
			continue;
		if (filter && !filter->matches (description))
			continue;
		// A class id the factory already holds is refused and not counted, so publishing the same
		// classes again returns false. The cast only fits the record into the user data;
		// createNative reads it back as const.
		if (factory.registerClass (description, createNative, const_cast<ClassRecord*> (record)))
			published++;
	}
	return published > 0;
}

bool BaseRuntime::publishClass (ClassFactory& factory, const ClassRecord& record)
{
	// Registers the record without the id, vendor and filter checks of publishNativeClasses, and
	// leaves the factory's attribute provider as it is.
	return factory.registerClass (describe (record), createNative, const_cast<ClassRecord*> (&record));
}
