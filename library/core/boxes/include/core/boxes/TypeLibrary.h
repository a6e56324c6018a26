#pragma once
// Type descriptions for scripting and tools beyond the program's own classes:
// named types with a parent, enumerations of named values, and libraries of both.

#include "core/object/ITypeInfo.h"
#include "core/object/Object.h"
#include "core/object/ObjectArray.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

struct IEnumTypeInfo: IUnknown
{
	virtual const char* getName () const = 0;
	virtual int32_t countEntries () const = 0;
	/** False, and the outputs untouched, when there is no such entry. */
	virtual bool getEntry (MutableCString& name, Variant& value, int32_t index) const = 0;

	static constexpr UID kIID {0x94DBB3FD, 0x2BD0, 0x496F, 0x93, 0x52, 0xC3, 0x22, 0x91, 0x3F, 0x3C, 0x13};

protected:
	~IEnumTypeInfo () = default;
};

/** A named type; subclasses report its members. The parent is not retained. */
class TypeInfo: public Object,
				public ITypeInfo
{
	DECLARE_CLASS (TypeInfo, Object)

public:
	TypeInfo (const char* name, TypeInfo* parent = nullptr)
	: name (name),
	  parent (parent)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	virtual bool getDetails (ITypeInfoDetails& details) const = 0;
	/** The parent's type description, or null (also the ITypeInfo answer). */
	const ITypeInfo* getParentType () const override { return parent; }
	virtual const char* getName () const { return name; }

	// ITypeInfo
	uint32_t getFlags () const override { return 0; }
	const char* getPersistentName () const override { return name; }
	UIDRef getClassUID () const override;
	const void* getMethodTable () const override { return nullptr; }
	const void* getPropertyTable () const override { return nullptr; }
	const void* getModule () const override;
	IObject* newInstance () const override { return nullptr; }

protected:
	const char* name;
	TypeInfo* parent;
};

class EnumTypeInfo: public Object,
					public IEnumTypeInfo
{
	DECLARE_CLASS (EnumTypeInfo, Object)

public:
	explicit EnumTypeInfo (const char* name)
	: name (name)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	const char* getName () const override { return name; }

protected:
	const char* name;
};

/** Entries from a list of names; an index outside the list gives the nearest
    name with the index itself as value. */
class NameListEnumTypeInfo: public EnumTypeInfo
{
public:
	/** The names are not copied; count is at least 1. */
	NameListEnumTypeInfo (const char* name, const char* const* names, int32_t count)
	: EnumTypeInfo (name),
	  names (names),
	  count (count)
	{}
	int32_t countEntries () const override { return count; }
	bool getEntry (MutableCString& entryName, Variant& value, int32_t index) const override;

private:
	const char* const* names;
	int32_t count;
};

/** Entries kept as named variants. */
class ObjectEnumTypeInfo: public EnumTypeInfo
{
public:
	explicit ObjectEnumTypeInfo (const char* name);
	void addEntry (const char* entryName, const Variant& value);
	int32_t countEntries () const override { return entries.count (); }
	bool getEntry (MutableCString& entryName, Variant& value, int32_t index) const override;

private:
	ObjectArray entries;
};

class TypeLibrary: public Object,
				   public ITypeLibrary
{
	DECLARE_CLASS (TypeLibrary, Object)

public:
	explicit TypeLibrary (const char* name);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** With it set, the library releases its types and enumerations at the end. */
	void setObjectCleanup (bool state);
	/** Takes over the caller's reference; with unique set, a name already
	    present (case-sensitive) refuses it with false and it stays the caller's. */
	bool addType (TypeInfo* type, bool unique);
	bool addEnum (EnumTypeInfo* enumeration, bool unique);
	/** The first of the name (not retained), or null. */
	TypeInfo* findType (const CString& typeName, bool caseSensitive) const;
	EnumTypeInfo* findEnum (const CString& enumName, bool caseSensitive) const;

	// ITypeLibrary
	const char* getLibraryName () const override { return name; }
	IIterator* newTypeIterator () override;
	IIterator* newEnumIterator () override;
	tresult getTypeDetails (ITypeInfoDetails& details, const ITypeInfo& type) override;
	/** The same for any interface: invalid argument unless it is a TypeInfo. */
	tresult getTypeDetails (ITypeInfoDetails& details, IUnknown* type);

private:
	const char* name;
	ObjectArray types;
	ObjectArray enums;
};
