#pragma once
// A content handler that lists the parser's events as lines of text, in the
// form tests/text/tools/xml_events.py prints for pyexpat: consecutive
// character data joined, texts as UTF-8 with backslash escapes.

#include "text/TextTestSupport.h"
#include "text/dictionaries/IStringDictionary.h"
#include "text/xml/XmlExports.h"

#include <functional>
#include <string>
#include <vector>

class XmlEventLog: public IXmlContentHandler
{
public:
	std::vector<std::string> lines;
	/** Called with each event line before it is listed; a nonzero result is the handler's answer. */
	std::function<int32_t (const std::string&)> onEvent;

	tresult queryInterface (UIDRef, void** object) override
	{
		*object = nullptr;
		return kNoInterface;
	}
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

	int32_t startElement (const String& name, IStringDictionary* attributes) override
	{
		int32_t result = add ("S " + escape (name));
		for (int32_t i = 0; i < attributes->countEntries (); i++)
			lines.push_back ("A " + escape (attributes->getKeyAt (i)) + "=" + escape (attributes->getValueAt (i)));
		return result;
	}
	int32_t endElement (const String& name) override { return add ("E " + escape (name)); }
	int32_t characterData (const uchar* characters, int32_t count) override
	{
		text.append (characters, size_t (count));
		return onEvent ? onEvent ("C") : 0;
	}
	int32_t processingInstruction (const String& target, const String& data) override
	{
		return add ("P " + escape (target) + " " + escape (data));
	}
	int32_t startNamespace (const String& prefix, const String& uri) override
	{
		return add ("NS " + escape (prefix) + " " + escape (uri));
	}
	int32_t endNamespace (const String& prefix) override { return add ("NE " + escape (prefix)); }

	/** Lists character data still gathered; call after the parse. */
	void finish ()
	{
		if (!text.empty ())
			lines.push_back ("C " + escape (TextTestSupport::fromUnits (text)));
		text.clear ();
	}

	static std::string escape (const std::string& utf8)
	{
		std::string out;
		for (char c : utf8)
		{
			switch (c)
			{
			case '\\':
				out += "\\\\";
				break;
			case '\n':
				out += "\\n";
				break;
			case '\r':
				out += "\\r";
				break;
			case '\t':
				out += "\\t";
				break;
			default:
				out += c;
			}
		}
		return out;
	}
	static std::string escape (const String& text) { return escape (TextTestSupport::utf8 (text)); }

private:
	std::u16string text;

	int32_t add (std::string line)
	{
		finish ();
		lines.push_back (std::move (line));
		return onEvent ? onEvent (lines.back ()) : 0;
	}
};

/** Parses bytes with a new parser; lines gets the events and, after a failure, "X " and the error text. */
inline tresult parseXml (const std::string& bytes, bool namespaces, XmlEventLog& log)
{
	AutoPtr<IXmlParser> parser (CreateXmlParser (namespaces));
	parser->setHandler (&log);
	AutoPtr<TextTestSupport::BlockStream> stream (new TextTestSupport::BlockStream (bytes));
	tresult result = parser->parse (stream);
	log.finish ();
	if (result != kResultOk && !parser->getErrorMessage ().isEmpty ())
		log.lines.push_back ("X " + TextTestSupport::utf8 (parser->getErrorMessage ()));
	return result;
}
