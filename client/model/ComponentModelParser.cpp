#include "client/ComponentModelParser.h"
#include "client/ComponentModel.h"

#include "core/values/String.h"
#include "storage/IFileSystem.h"
#include "text/streams/IStream.h"

#include <cstring>

// Build cursor ------------------------------------------------------------------

void ModelBuildCursor::begin (ComponentModel* model)
{
	root = model;
	current = nullptr;
	depth = 0;
	ignoredDepth = 0;
}

bool ModelBuildCursor::enter (const char* tag, IElementAttributes& attributes)
{
	if (ignoredDepth > 0)
	{
		ignoredDepth++;
		return true;
	}
	if (current == nullptr)
	{
		if (root == nullptr || std::strcmp (tag, "zq:ComponentModel") != 0)
			return false;
		root->readAttributes (attributes);
		current = root;
		depth = 1;
		return true;
	}
	if (depth >= ComponentModelParser::kMaxDepth)
	{
		// Kept out of the tree, with everything inside it.
		ignoredDepth = 1;
		return true;
	}
	ComponentModelElement* element = ComponentModelElement::createElement (tag);
	current->appendChild (element);
	element->readAttributes (attributes);
	current = element;
	depth++;
	return true;
}

bool ModelBuildCursor::leave ()
{
	if (ignoredDepth > 0)
	{
		ignoredDepth--;
		return true;
	}
	if (current)
	{
		current = current == root ? nullptr : current->getParent ();
		depth--;
	}
	return true;
}

bool ModelBuildCursor::appendCharacters (const char* bytes, int32_t length)
{
	if (ignoredDepth == 0 && current && current->isNamed ("zq:Data"))
		static_cast<DataElement*> (current)->appendContent (bytes, length);
	return true;
}

// Parser ------------------------------------------------------------------------

ComponentModelParser::ComponentModelParser (ComponentModel& model, uint32_t options)
: XmlContentParser (false),
  condition (options)
{
	cursor.begin (&model);
	setSilent (true);
}

bool ComponentModelParser::parseUrl (IUrl& url, IFileSystem& fileSystem)
{
	AutoPtr<IStream> stream (fileSystem.openStream (url, IFileSystem::kReadMode));
	if (!stream)
		return false;
	return parse (stream);
}

int32_t ComponentModelParser::startElement (const String& name, IStringDictionary* attributes)
{
	if (condition.skip)
		return 0;
	attributeMap.assignFrom (attributes);
	MutableCString tag (name, TextEncoding::kASCII);
	return cursor.enter (tag.str (), attributeMap) ? 0 : 1;
}

int32_t ComponentModelParser::endElement (const String& name)
{
	if (condition.skip)
		return 0;
	cursor.leave ();
	return 0;
}

int32_t ComponentModelParser::characterData (const uchar* characters, int32_t count)
{
	if (condition.skip || count <= 0)
		return 0;
	ComponentModelElement* current = cursor.getCurrent ();
	if (current == nullptr || !current->isNamed ("zq:Data"))
		return 0;
	String piece;
	piece.appendChars (characters, count);
	piece.trimWhitespace ();
	if (piece.isEmpty ())
		return 0;
	MutableCString bytes (piece, TextEncoding::kUTF8);
	cursor.appendCharacters (bytes.str (), bytes.length ());
	return 0;
}

int32_t ComponentModelParser::processingInstruction (const String& target, const String& data)
{
	evaluateCondition (condition, target, data);
	return 0;
}
