/*
 * Keeps lists of type and enumeration descriptions that can be found by name, iterated and asked
 * for details. A TypeLibrary stores the pointers given to addType() and addEnum(), and
 * setObjectCleanup() decides for both lists whether it also cleans the objects up. Enumerations
 * supply their entries by index, either from a name array or from boxed variants that carry a
 * name.
 */
#include "core/boxes/TypeLibrary.h"
#include "core/portable/AsciiCase.h"

#include "core/boxes/Boxed.h"
#include "core/object/ModuleReference.h"

#include <cstring>

// Known to the registry by name only: nothing creates them by name.
DEFINE_CLASS_RECORD (TypeInfo, Object, "TypeInfo", nullptr, nullptr, false);
DEFINE_CLASS_RECORD (EnumTypeInfo, Object, "EnumTypeInfo", nullptr, nullptr, false);
DEFINE_CLASS_RECORD (TypeLibrary, Object, "TypeLibrary", nullptr, nullptr, false);

namespace {

// A null name counts as the empty one, so neither comparison receives a null pointer.
bool sameName (const char* a, const char* b, bool caseSensitive)
{
	a = a ? a : "";
	b = b ? b : "";
	return caseSensitive ? std::strcmp (a, b) == 0 : Core::equalsIgnoringAsciiCase (a, b);
}

} // namespace

tresult TypeInfo::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, ITypeInfo> (this, iid, object);
}

UIDRef TypeInfo::getClassUID () const
{
	static const UID kNull;
	return kNull;
}

const void* TypeInfo::getModule () const
{
	return getModuleReference ();
}

tresult EnumTypeInfo::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IEnumTypeInfo> (this, iid, object);
}

bool NameListEnumTypeInfo::getEntry (MutableCString& entryName, Variant& value, int32_t index) const
{
	if (names == nullptr || count < 1)
		return false;
	int32_t at = index < 0 ? 0 : (index >= count ? count - 1 : index);
	entryName = names[at] ? names[at] : "";
	value = Variant (int64_t (index));
	return true;
}

ObjectEnumTypeInfo::ObjectEnumTypeInfo (const char* name)
: EnumTypeInfo (name)
{
	// The list must clean up its objects, because addEntry() allocates them and keeps no other
	// pointer.
	entries.setObjectCleanup (true);
}

void ObjectEnumTypeInfo::addEntry (const char* entryName, const Variant& value)
{
	entries.add (new Boxed::NamedVariant (value, String (entryName ? entryName : "")));
}

bool ObjectEnumTypeInfo::getEntry (MutableCString& entryName, Variant& value, int32_t index) const
{
	// A plain static_cast is needed, since NamedVariant has no class record of its own; addEntry()
	// stores exactly this type.
	auto* entry = static_cast<Boxed::NamedVariant*> (entries.at (index));
	// An index without an entry gives false and leaves both outputs unchanged.
	if (entry == nullptr)
		return false;
	entryName = MutableCString (entry->getName (), TextEncoding::kASCII);
	value = entry->get ();
	return true;
}

TypeLibrary::TypeLibrary (const char* name)
: name (name)
{}

tresult TypeLibrary::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, ITypeLibrary> (this, iid, object);
}

void TypeLibrary::setObjectCleanup (bool state)
{
	types.setObjectCleanup (state);
	enums.setObjectCleanup (state);
}

bool TypeLibrary::addType (TypeInfo* type, bool unique)
{
	// The uniqueness check is case-sensitive, so "Gain" and "gain" can coexist. When false is
	// returned from here the type was not stored and remains the caller's to dispose of.
	if (type == nullptr || (unique && findType (type->getName (), true)))
		return false;
	return types.add (type);
}

bool TypeLibrary::addEnum (EnumTypeInfo* enumeration, bool unique)
{
	if (enumeration == nullptr || (unique && findEnum (enumeration->getName (), true)))
		return false;
	return enums.add (enumeration);
}

// A linear search that returns the first match in list order, so of several types with the same
// name the others stay hidden. The result is a plain pointer without an added reference.
TypeInfo* TypeLibrary::findType (const CString& typeName, bool caseSensitive) const
{
	for (int32_t i = 0; i < types.count (); i++)
	{
		auto* type = static_cast<TypeInfo*> (types.at (i));
		if (sameName (type->getName (), typeName.str (), caseSensitive))
			return type;
	}
	return nullptr;
}

EnumTypeInfo* TypeLibrary::findEnum (const CString& enumName, bool caseSensitive) const
{
	for (int32_t i = 0; i < enums.count (); i++)
	{
		auto* enumeration = static_cast<EnumTypeInfo*> (enums.at (i));
		if (sameName (enumeration->getName (), enumName.str (), caseSensitive))
			return enumeration;
	}
	return nullptr;
}

IIterator* TypeLibrary::newTypeIterator ()
{
	return types.newIterator ();
}

IIterator* TypeLibrary::newEnumIterator ()
{
	return enums.newIterator ();
}

tresult TypeLibrary::getTypeDetails (ITypeInfoDetails& details, const ITypeInfo& type)
{
	// The const_cast serves to reach the IUnknown overload, which does the work.
	return getTypeDetails (details, const_cast<ITypeInfo*> (&type));
}

tresult TypeLibrary::getTypeDetails (ITypeInfoDetails& details, IUnknown* type)
{
	// Details can be had from TypeInfo objects alone: null or another implementation of ITypeInfo
	// does not resolve and is refused as an invalid argument.
	TypeInfo* info = unknownCast<TypeInfo> (type);
	if (info == nullptr)
		return kInvalidArgument;
	return info->getDetails (details) ? kResultOk : 1;
}
