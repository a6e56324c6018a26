/*
 * Makes the parser and the writer for outside callers, who get null when memory or a needed inner
 * object is lacking.
 */
#include "text/xml/XmlExports.h"
#include "xml/XmlParser.h"
#include "xml/XmlWriter.h"

#include <new>

IXmlParser* CreateXmlParser (bool namespaceAware)
{
	auto* parser = new (std::nothrow) Core::Text::XmlParser (namespaceAware);
	if (parser && !parser->isValid ())
	{
		parser->release ();
		return nullptr;
	}
	return parser;
}

IXmlWriter* CreateXmlWriter ()
{
	return Core::Text::XmlWriter::create ();
}
