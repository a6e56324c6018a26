#include "client/ZQXmlTypeLibrary.h"
#include "client/ElementAttributeMap.h"

#include "core/object/BaseRuntime.h"

#include <memory>

namespace {

ZQXmlTypeLibrary* theInstance = nullptr;

} // namespace

bool ZqElementTypeInfo::getDetails (ITypeInfoDetails& details) const
{
	std::unique_ptr<ComponentModelElement> element (entry.create (entry));
	ElementAttributeMap map;
	element->writeAttributes (map);
	for (int32_t i = 0; i < map.countEntries (); i++)
	{
		MemberDescription member;
		member.name = map.getKeyAt (i);
		member.typeCode = ZQXmlTypeLibrary::kTextType;
		details.addMember (member);
	}
	return true;
}

ZqEnumTypeInfo::ZqEnumTypeInfo (const char* name, const ElementEnumEntry* table)
: EnumTypeInfo (name),
  table (table)
{
	while (table[count].word)
		count++;
}

bool ZqEnumTypeInfo::getEntry (MutableCString& name, Variant& value, int32_t index) const
{
	if (count == 0)
		return false;
	if (index < 0)
		index = 0;
	if (index >= count)
		index = count - 1;
	name = table[index].word;
	value = Variant (int64_t (table[index].value));
	return true;
}

ZQXmlTypeLibrary::ZQXmlTypeLibrary ()
: TypeLibrary ("ZQ-XML Elements")
{
	setObjectCleanup (true);
	const ElementFactoryEntry* rows = ComponentModelElement::getFactoryTable ();
	for (int32_t i = 0; i < ComponentModelElement::kFactoryCount; i++)
		addType (new ZqElementTypeInfo (rows[i]), false);
	addEnum (new ZqEnumTypeInfo ("zq:Param.type", ComponentModelElement::kParamTypes), false);
	addEnum (new ZqEnumTypeInfo ("zq:Param.flags", ComponentModelElement::kParamFlagWords), false);
	addEnum (new ZqEnumTypeInfo ("zq:Template.flags", ComponentModelElement::kTemplateFlagWords), false);
}

ZQXmlTypeLibrary::~ZQXmlTypeLibrary ()
{
	if (theInstance == this)
		theInstance = nullptr;
}

ZQXmlTypeLibrary& ZQXmlTypeLibrary::getInstance ()
{
	if (theInstance == nullptr)
	{
		theInstance = new ZQXmlTypeLibrary;
		BaseRuntime::instance ().keepUntilExit (theInstance, true);
	}
	return *theInstance;
}
