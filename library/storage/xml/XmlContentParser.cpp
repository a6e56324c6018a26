/*
 * Owns an XML parser and registers itself as its handler, so that a subclass receives the events
 * by overriding them. Without a parser, parsing returns false and the error message is empty.
 */
#include "storage/XmlContentParser.h"
#include "storage/IFileSystem.h"

#include "text/xml/XmlExports.h"

XmlContentParser::XmlContentParser (bool namespaces)
: parser (CreateXmlParser (namespaces))
{
	if (parser)
		parser->setHandler (this);
}

XmlContentParser::~XmlContentParser ()
{
	if (parser)
	{
		// Detached first, so a parser that outlives this release cannot call a destroyed handler.
		parser->setHandler (nullptr);
		parser->release ();
	}
}

bool XmlContentParser::parse (IStream* stream)
{
	if (parser == nullptr)
		return false;
	return parser->parse (stream) == kResultOk;
}

bool XmlContentParser::parseFile (IUrl& location)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (location, IFileSystem::kReadMode));
	if (!stream)
		return false;
	return parse (stream);
}

String XmlContentParser::getErrorMessage () const
{
	return parser ? parser->getErrorMessage () : String ();
}

void XmlContentParser::setSilent (bool state)
{
	if (parser)
		parser->setNoDefaultErrorText (state);
}
