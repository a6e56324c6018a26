#pragma once
// The type library "ZQ-XML Elements": the fifteen element kinds of device
// descriptions with the attributes each writes, and the three enumerations
// of their type and flag words, for the scripting side.

#include "client/ComponentModelElement.h"
#include "core/boxes/TypeLibrary.h"

/** One element kind; its members are the attributes a fresh element writes. */
class ZqElementTypeInfo: public TypeInfo
{
public:
	explicit ZqElementTypeInfo (const ElementFactoryEntry& entry)
	: TypeInfo (entry.tag),
	  entry (entry)
	{}

	bool getDetails (ITypeInfoDetails& details) const override;

private:
	const ElementFactoryEntry& entry;
};

/** The words of one enumeration table; an index outside gives the nearest row. */
class ZqEnumTypeInfo: public EnumTypeInfo
{
public:
	ZqEnumTypeInfo (const char* name, const ElementEnumEntry* table);

	int32_t countEntries () const override { return count; }
	bool getEntry (MutableCString& name, Variant& value, int32_t index) const override;

private:
	const ElementEnumEntry* table;
	int32_t count = 0;
};

class ZQXmlTypeLibrary: public TypeLibrary
{
public:
	/** The member type code of text properties. */
	static constexpr int32_t kTextType = 0x301;

	/** Made at the first call and kept until the process exits. */
	static ZQXmlTypeLibrary& getInstance ();

	ZQXmlTypeLibrary ();
	~ZQXmlTypeLibrary () override;
};
