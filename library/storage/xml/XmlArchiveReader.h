#pragma once
// Reads an XML object archive into an attribute tree: one frame per open
// element, objects made by class name when their element ends, and the
// condition state of the processing instructions.

#include "core/values/CString.h"
#include "storage/ConditionValue.h"
#include "storage/XmlContentParser.h"

#include <vector>

class Archive;
class Attributes;

class XmlArchiveReader: public XmlContentParser
{
public:
	XmlArchiveReader (Archive& archive, const CString& rootName, Attributes& root);
	~XmlArchiveReader () override;

	int32_t startElement (const String& name, IStringDictionary* attributes) override;
	int32_t endElement (const String& name) override;
	int32_t characterData (const uchar* characters, int32_t count) override;
	int32_t processingInstruction (const String& target, const String& data) override;

	/** Reads XML attributes into the list: a leading U+FFF9 keeps the rest as
	    text, anything else becomes the number or text it reads as. */
	static void readValues (Attributes& list, IStringDictionary* attributes);

private:
	enum Kind
	{
		kRootHolder = 0,
		kRootElement = 1,
		kObjectElement = 2,
		kListElement = 3
	};
	struct Frame
	{
		Kind kind;
		Attributes* list = nullptr; ///< retained; made when first needed
		String name;
		MutableCString key;
	};

	Archive& archive;
	String rootName;
	ConditionValue condition;
	std::vector<Frame> frames;

	void push (Kind kind, Attributes* list, const String& name, IStringDictionary* attributes);
	static Attributes& listOf (Frame& frame);
	static void drop (Frame& frame);
	void finishObject (Frame& frame, Frame& parent);
};
