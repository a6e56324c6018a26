#pragma once
// The attribute list that the XML parser hands to startElement: it keeps
// expat's attribute texts for the time of the call and makes their Strings
// only when the handler first asks for more than their number.

#include "dictionaries/StringDictionary.h"

#include <expat.h>

namespace Core {
namespace Text {

class XmlParser;

class XmlAttributeList final: public RefCounted,
							  public IStringDictionary
{
public:
	explicit XmlAttributeList (XmlParser& parser)
	: parser (parser)
	{}

	/** The attributes of the element now starting (name, value, ..., null). */
	void setPending (const XML_Char** attributes);
	/** Forgets the element's attributes once its handler call returned. */
	void reset ();

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool isCaseSensitive () override { return list.isCaseSensitive (); }
	void setCaseSensitive (bool state) override { list.setCaseSensitive (state); }
	int32_t countEntries () override { return pending ? pendingCount : list.countEntries (); }
	const String& getKeyAt (int32_t index) override { return materialized ().getKeyAt (index); }
	const String& getValueAt (int32_t index) override { return materialized ().getValueAt (index); }
	const String& lookupValue (const String& key) override { return materialized ().lookupValue (key); }
	bool setEntry (const String& key, const String& value) override { return materialized ().setEntry (key, value); }
	bool appendEntry (const String& key, const String& value) override
	{
		return materialized ().appendEntry (key, value);
	}
	void removeEntry (const String& key) override { materialized ().removeEntry (key); }
	void removeAll () override { materialized ().removeAll (); }
	void copyFrom (IStringDictionary* other) override { materialized ().copyFrom (other); }
	void convertTo (ICStringDictionary* target, uint32_t encoding) override
	{
		materialized ().convertTo (target, encoding);
	}

private:
	XmlParser& parser;
	StringDictionary list;
	const XML_Char** pending = nullptr;
	int32_t pendingCount = 0;

	/** The list with the pending attributes made into Strings. */
	StringDictionary& materialized ();
};

} // namespace Text
} // namespace Core
