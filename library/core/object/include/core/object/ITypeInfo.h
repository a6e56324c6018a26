#pragma once
// Type descriptions for the scripting side: a class record is one, and the
// class registry is a library of them.

#include "core/object/IIterator.h"
#include "core/values/CString.h"

#include <cstdint>

struct IObject;

struct ITypeInfo: IUnknown
{
	enum Flags : uint32_t
	{
		kAbstract = 1 << 0,  ///< no create function
		kScriptable = 1 << 1 ///< has a method or property table
	};

	virtual const ITypeInfo* getParentType () const = 0;
	virtual uint32_t getFlags () const = 0;
	virtual const char* getPersistentName () const = 0;
	virtual UIDRef getClassUID () const = 0;
	/** The method and property tables (ClassRecord::MethodRow, PropertyRow), or null. */
	virtual const void* getMethodTable () const = 0;
	virtual const void* getPropertyTable () const = 0;
	virtual const void* getModule () const = 0;
	/** A new instance as its IObject, one reference for the caller; null when abstract. */
	virtual IObject* newInstance () const = 0;

	static constexpr UID kIID {0xAA0AD2D0, 0x65DA, 0x4D7E, 0xB0, 0x63, 0x6D, 0x29, 0x8F, 0xB3, 0xDA, 0x4B};
	/** A second id that class records answer with the same table. */
	static constexpr UID kClassIID {0x7988774A, 0x59C5, 0x47B0, 0xB8, 0x39, 0x94, 0x9C, 0x78, 0x38, 0x3A, 0xE6};

protected:
	~ITypeInfo () = default;
};

/** One member of a type, as the type library describes it. */
struct MemberDescription
{
	MutableCString name;
	MutableCString typeName;
	int32_t typeCode = 0;
};

struct ITypeInfoDetails: IUnknown
{
	virtual void addMember (const MemberDescription& member) = 0;

protected:
	~ITypeInfoDetails () = default;
};

struct ITypeLibrary: IUnknown
{
	virtual const char* getLibraryName () const = 0;
	/** A new iterator (one reference) whose elements are ITypeInfo pointers. */
	virtual IIterator* newTypeIterator () = 0;
	/** Null: the library has no enumerations. */
	virtual IIterator* newEnumIterator () = 0;
	virtual tresult getTypeDetails (ITypeInfoDetails& details, const ITypeInfo& type) = 0;

	static constexpr UID kIID {0x25CA4B07, 0x72B2, 0x46D9, 0xA5, 0x9F, 0xC5, 0xB3, 0x98, 0xB4, 0xC3, 0xBF};

protected:
	~ITypeLibrary () = default;
};
