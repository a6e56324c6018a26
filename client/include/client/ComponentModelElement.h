#pragma once
// The elements of a ZQ-XML device description as they live in memory: one
// object per XML element, its attributes copied into fixed, typed fields,
// its children owned in document order. The reader is lenient: any element
// may stand anywhere, a tag the factory table does not know makes a plain
// container, and a missing or malformed attribute keeps its default.
//
// Every text attribute lives in a field of N bytes that keeps at most N-1
// bytes; a longer text is cut on a UTF-8 character boundary, so no field
// ever holds a broken character.

#include "core/values/CString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ComponentModel;
class ComponentModelElement;

/** The attributes of one element, read and written by name (exact,
    case-sensitive). */
struct IElementAttributes
{
	/** The value, or "" when absent; never null. */
	virtual const char* getAttribute (const char* name) = 0;
	/** Replaces the value of the name or appends the pair. */
	virtual void setAttribute (const char* name, const char* value) = 0;

protected:
	~IElementAttributes () = default;
};

/** One row of the element factory table: a tag and the function that makes
    an element of it. */
struct ElementFactoryEntry
{
	const char* tag;
	ComponentModelElement* (*create) (const ElementFactoryEntry& entry);
};

/** One word of an enumeration and its value; a table ends with a row whose
    word is null. */
struct ElementEnumEntry
{
	const char* word;
	uint32_t value;
};

/** A text field of N bytes. */
template<size_t N>
struct ElementText
{
	char text[N] = {};

	const char* str () const { return text; }
	bool isEmpty () const { return text[0] == 0; }
	void assign (const char* value);
	bool operator== (const char* other) const;
	bool operator!= (const char* other) const { return !(*this == other); }
	static constexpr size_t capacity () { return N; }
};

/** Copies value into a field of size bytes: at most size-1 bytes, cut on a
    UTF-8 character boundary, always terminated. */
void copyElementText (char* field, size_t size, const char* value);

template<size_t N>
void ElementText<N>::assign (const char* value)
{
	copyElementText (text, N, value);
}

template<size_t N>
bool ElementText<N>::operator== (const char* other) const
{
	const char* a = text;
	const char* b = other ? other : "";
	while (*a && *a == *b)
		a++, b++;
	return *a == *b;
}

class ComponentModelElement
{
public:
	/** Parameter type words of zq:Param "type". */
	enum ParamType : uint32_t
	{
		kToggle = 0,
		kInt = 1,
		kList = 2,
		kFloat = 3,
		kString = 4,
		kAlias = 5,
		kColor = 6
	};

	/** Flag words of zq:Param and zq:foreachparam "flags". */
	enum ParamFlags : uint32_t
	{
		kBipolar = 1,
		kStorable = 2,
		kPrivate = 4,
		kLinkable = 8,
		kMutableParam = 16,
		kReadOnly = 32,
		kUser1 = 64,
		kUser2 = 128,
		/** Not a word: a "tag" was given. */
		kTagGiven = 256
	};

	/** Flag words of zq:Template and zq:Component "flags". */
	enum TemplateFlags : uint32_t
	{
		kPublic = 1,
		kMutable = 2,
		kPrivateParams = 4
	};

	static const ElementEnumEntry kParamTypes[];
	static const ElementEnumEntry kParamFlagWords[];
	static const ElementEnumEntry kTemplateFlagWords[];

	/** The rows of the factory table in order (kFactoryCount of them), and
	    the fallback row (empty tag) for every other tag. */
	static const ElementFactoryEntry* getFactoryTable ();
	static constexpr int32_t kFactoryCount = 15;
	static const ElementFactoryEntry& getFallbackEntry ();

	explicit ComponentModelElement (const ElementFactoryEntry& entry);
	virtual ~ComponentModelElement ();
	ComponentModelElement (const ComponentModelElement&) = delete;
	ComponentModelElement& operator= (const ComponentModelElement&) = delete;

	/** The root of the tree (the root answers itself), or null. */
	virtual ComponentModel* getModel ();
	virtual bool readAttributes (IElementAttributes& attributes);
	virtual bool writeAttributes (IElementAttributes& attributes);

	/** The factory row's tag; "" for other tags and the root. */
	const char* getTag () const { return entry->tag; }
	const ElementFactoryEntry& getEntry () const { return *entry; }
	bool isNamed (const char* tag) const;
	const char* getId () const { return id.str (); }
	void setId (const char* value) { id.assign (value); }
	ComponentModelElement* getParent () const { return parent; }

	int32_t childCount () const { return int32_t (children.size ()); }
	bool hasNoChildren () const { return children.empty (); }
	ComponentModelElement* childAt (int32_t index) const
	{
		return index >= 0 && index < childCount () ? children[size_t (index)] : nullptr;
	}
	const std::vector<ComponentModelElement*>& getChildren () const { return children; }
	/** The text of the zq:String child at index of a zq:StringList ("" for another kind or index). */
	const char* childText (int32_t index) const;

	/** The first child of the tag; with create, one is made and appended when there is none. */
	ComponentModelElement* findChild (const char* tag, bool create = false);
	ComponentModelElement* findChildById (const char* childId) const;
	int32_t indexOfChild (const ComponentModelElement* child) const;
	/** Sets the child's parent and appends it; the element owns it from then on. */
	void appendChild (ComponentModelElement* child);
	/** Appends every child of other, re-parented; other is left without children. */
	void moveChildrenFrom (ComponentModelElement& other);
	/** The parent when it is a zq:ParamList, else null. */
	ComponentModelElement* enclosingParamList () const;
	/** The first child when it is an xi:include, else null. */
	ComponentModelElement* firstIncludeChild () const;

	/** The tag of a zq:Param (Algorithms of the reader): its own "tag", else
	    the enclosing list's starttag plus its position, else -1. */
	int32_t paramListIndex () const;

	/** A new element of the row whose tag equals tag, else of the fallback row. */
	static ComponentModelElement* createElement (const char* tag);
	/** "#" and hexadecimal digits, else the longest decimal prefix; false
	    (value untouched) when nothing can be read. */
	static bool parseNumber (const char* text, double& value);
	/** Decimal 64-bit integer prefix; false when none. */
	static bool parseInteger (const char* text, int64_t& value);
	/** Truncation toward zero, clamped to the 32-bit range (NaN gives 0). */
	static int32_t toInt32 (double value);
	/** The values of every word of the table found anywhere in text, combined. */
	static uint32_t parseFlagWords (const char* text, const ElementEnumEntry* table);
	/** The words of a flag value, one blank apart, at most 127 characters. */
	static void formatFlagWords (MutableCString& text, uint32_t value, const ElementEnumEntry* table);

protected:
	ElementText<64> id;
	ComponentModelElement* parent = nullptr;
	const ElementFactoryEntry* entry;
	std::vector<ComponentModelElement*> children;

	void readId (IElementAttributes& attributes) { id.assign (attributes.getAttribute ("id")); }
	void writeId (IElementAttributes& attributes) { attributes.setAttribute ("id", id.str ()); }
	/** The number text of a double ("%lf") or an integer ("%d"), through a 32-byte text. */
	static void writeNumber (IElementAttributes& attributes, const char* name, double value);
	static void writeNumber (IElementAttributes& attributes, const char* name, int32_t value);
};

/** A range of values: zq:Range, and the base of zq:Param. */
class RangeElement: public ComponentModelElement
{
public:
	/** Bits of the given word: which values the file set. */
	enum Given : uint32_t
	{
		kMinGiven = 1,
		kMaxGiven = 2,
		kMidGiven = 4,
		kDefGiven = 8,
		kStepsGiven = 16
	};

	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	double min = 0;
	double max = 1.0;
	double mid = 0;
	double def = 0;
	int32_t steps = 0;
	ElementText<64> units;
	ElementText<64> curve;
	uint32_t given = 0;

protected:
	void readRange (IElementAttributes& attributes);
	void writeRange (IElementAttributes& attributes);
};

/** The effective range of a parameter (ParamElement::resolveRange). */
struct RangeRecord
{
	double min = 0;
	double max = 1.0;
	double mid = 0;
	double def = 0;
	int32_t steps = 0;
	ElementText<64> units;
	ElementText<64> curve;
};

class ParamElement: public RangeElement
{
public:
	using RangeElement::RangeElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	/** The range of the zq:Range that "range" names, overridden by what the
	    parameter gives itself; the own fields alone without such a range. */
	void resolveRange (RangeRecord& record);
	/** Sets the tag and marks it given. */
	void setTag (int32_t value);

	ElementText<64> name;
	ElementText<32> shortName;
	uint32_t type = kToggle;
	uint32_t flags = 0;
	ElementText<32> range;
	ElementText<64> classname;
	int32_t tag = 0;
};

class DataElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	void appendContent (const char* bytes, int32_t length) { content.insert (content.end (), bytes, bytes + length); }
	const char* contentBytes () const { return content.data (); }
	int32_t contentSize () const { return int32_t (content.size ()); }

	ElementText<32> type;

private:
	std::vector<char> content;
};

class StringElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	ElementText<128> text;
};

class ParamListElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	ElementText<64> inherit;
	ElementText<64> mixin;
	int32_t starttag = 0;
};

class TemplateElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	ElementText<64> inherit;
	ElementText<64> paramlist;
	ElementText<64> classname;
	ElementText<64> classfallback;
	ElementText<64> classdata;
	uint32_t flags = 0;
	int32_t storagetag = 0;
};

class ComponentElement: public TemplateElement
{
public:
	using TemplateElement::TemplateElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	ElementText<64> templateName;
	ElementText<64> name;
	ElementText<64> group;
};

class IncludeElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	/** The xi:include inside the xi:fallback that is this include's first
	    child, when that fallback's first child is one; else null. */
	IncludeElement* fallbackInclude () const;

	ElementText<256> href;
};

class ForeachElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	int32_t min = 0;
	int32_t max = 0;
};

class ForeachParamElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	ElementText<64> component;
	ElementText<64> name;
	uint32_t flags = 0;
};

/** The list of zq:String entries; no attributes beyond "id". */
class StringListElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
};

/** Holds the alternative xi:include of an include; no attributes beyond "id". */
class FallbackElement: public ComponentModelElement
{
public:
	using ComponentModelElement::ComponentModelElement;
};
