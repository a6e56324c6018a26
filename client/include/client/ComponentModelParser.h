#pragma once
// Turns the XML reader's events into the elements of a ComponentModel: each
// start tag becomes an element under the innermost open one, the text of a
// zq:Data is kept (each piece trimmed, so JSON written over several lines
// arrives as one line), and processing instructions switch reading off and
// on as conditions. The first element of a file must be zq:ComponentModel.

#include "client/ComponentModelElement.h"
#include "client/ElementAttributeMap.h"
#include "core/portable/RefCounted.h"
#include "storage/ConditionValue.h"
#include "storage/XmlContentParser.h"

class ComponentModel;
struct IFileSystem;

/** The build cursor over one model: the innermost open element. */
class ModelBuildCursor
{
public:
	void begin (ComponentModel* root);
	/** A start tag: the root reads its attributes at the first one, which must
	    be "zq:ComponentModel" (else false); later ones make child elements. */
	bool enter (const char* tag, IElementAttributes& attributes);
	bool leave ();
	/** Kept only while the current element is a zq:Data. */
	bool appendCharacters (const char* bytes, int32_t length);
	ComponentModelElement* getCurrent () const { return current; }

private:
	ComponentModel* root = nullptr;
	ComponentModelElement* current = nullptr;
	/** Elements opened below the deepest one kept: never deeper than kMaxDepth. */
	int32_t depth = 0;
	int32_t ignoredDepth = 0;
};

class ComponentModelParser: public XmlContentParser
{
public:
	/** Elements nested deeper than this are read over without being kept,
	    so that a hostile file cannot exhaust the stack of the builders. */
	static constexpr int32_t kMaxDepth = 256;

	ComponentModelParser (ComponentModel& model, uint32_t options = 0);

	/** Opens url through the file system, parses it and releases the stream. */
	bool parseUrl (IUrl& url, IFileSystem& fileSystem);

	int32_t startElement (const String& name, IStringDictionary* attributes) override;
	int32_t endElement (const String& name) override;
	int32_t characterData (const uchar* characters, int32_t count) override;
	int32_t processingInstruction (const String& target, const String& data) override;

private:
	ConditionValue condition;
	ModelBuildCursor cursor;
	ElementAttributeMap attributeMap;
};
