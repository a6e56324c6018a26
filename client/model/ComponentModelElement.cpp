/*
 * Builds the elements of a component model tree by tag, reads and writes their attributes, and
 * works out values that depend on other elements. createElement picks the class from one factory
 * table and the element keeps a pointer to its row, which isNamed compares and later casts rely
 * on. Elements own their children and point back to their parent, which is how a parameter finds
 * its list and its model. The readers note in flag bits which numbers were really given, and
 * resolveRange uses those bits to lay a parameter's values over a shared range.
 */
#include "client/ComponentModelElement.h"
#include "client/ComponentModel.h"

#include "params/AppendFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Tables ------------------------------------------------------------------

const ElementEnumEntry ComponentModelElement::kParamTypes[] = {
	{"toggle", kToggle}, {"int", kInt},     {"list", kList},   {"float", kFloat},
	{"string", kString}, {"alias", kAlias}, {"color", kColor}, {nullptr, 0}};

// parseFlagWords looks for these words as substrings, so a new word must neither contain another
// nor be contained in one. kTagGiven has no row here, as it records that a tag was set and has no
// word of its own.
const ElementEnumEntry ComponentModelElement::kParamFlagWords[] = {
	{"bipolar", kBipolar},   {"storable", kStorable},    {"private", kPrivate},
	{"linkable", kLinkable}, {"mutable", kMutableParam}, {"readonly", kReadOnly},
	{"user1", kUser1},       {"user2", kUser2},          {nullptr, 0}};

const ElementEnumEntry ComponentModelElement::kTemplateFlagWords[] = {
	{"public", kPublic}, {"mutable", kMutable}, {"private-params", kPrivateParams}, {nullptr, 0}};

namespace {

template<class T>
ComponentModelElement* makeElement (const ElementFactoryEntry& entry)
{
	return new T (entry);
}

// The class paired with a tag must be the one that callers cast to after isNamed with that tag.
// Elements keep the address of their row, so the table must outlive them.
const ElementFactoryEntry kFactoryTable[ComponentModelElement::kFactoryCount] = {
	{"zq:Param", makeElement<ParamElement>},
	{"zq:Range", makeElement<RangeElement>},
	{"zq:Data", makeElement<DataElement>},
	{"zq:String", makeElement<StringElement>},
	{"zq:StringList", makeElement<StringListElement>},
	{"zq:ParamList", makeElement<ParamListElement>},
	{"zq:Template", makeElement<TemplateElement>},
	{"zq:Component", makeElement<ComponentElement>},
	{"zq:Definitions", makeElement<ComponentModelElement>},
	{"zq:Parameters", makeElement<ComponentModelElement>},
	{"zq:Templates", makeElement<ComponentModelElement>},
	{"xi:include", makeElement<IncludeElement>},
	{"xi:fallback", makeElement<FallbackElement>},
	{"zq:foreach", makeElement<ForeachElement>},
	{"zq:foreachparam", makeElement<ForeachParamElement>},
};

// Tags that the table lacks become plain elements with an empty tag. isNamed cannot find them by
// the name they were asked for, and readAttributes takes just their id.
const ElementFactoryEntry kFallbackEntry = {"", makeElement<ComponentModelElement>};

bool sameText (const char* a, const char* b)
{
	return std::strcmp (a ? a : "", b ? b : "") == 0;
}

bool isSpace (char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

const ElementFactoryEntry* ComponentModelElement::getFactoryTable ()
{
	return kFactoryTable;
}

const ElementFactoryEntry& ComponentModelElement::getFallbackEntry ()
{
	return kFallbackEntry;
}

// Copies at most size - 1 bytes and ends the field with a zero; with size 0 nothing is written. A
// cut does not split a UTF-8 character: abcdé has six bytes, so with size 6 the cut at byte 5
// falls inside é, backs up to byte 4 and stores abcd.
void copyElementText (char* field, size_t size, const char* value)
{
	if (size == 0)
		return;
	size_t length = value ? std::strlen (value) : 0;
	if (length >= size)
	{
		length = size - 1;
		// Back up over continuation bytes to the start of the cut character,
		// then drop that character when it does not fit whole.
		size_t start = length;
		while (start > 0 && (static_cast<unsigned char> (value[start]) & 0xC0) == 0x80)
			start--;
		length = start;
	}
	// With a null value the length is 0, and memcpy must not be given a null pointer.
	if (length > 0)
		std::memcpy (field, value, length);
	field[length] = 0;
}

// Numbers -----------------------------------------------------------------

bool ComponentModelElement::parseNumber (const char* text, double& value)
{
	if (text == nullptr)
		return false;
	// #FF gives 255 and sixteen F digits give -1. The first character that is not a hexadecimal
	// digit ends the number, and a lone # reads as 0 and counts as success.
	if (text[0] == '#')
	{
		// Hexadecimal digits as an unsigned 64-bit pattern (the low 64 bits of
		// a longer run), taken as a signed integer.
		uint64_t bits = 0;
		for (const char* p = text + 1; *p; p++)
		{
			int digit = -1;
			if (*p >= '0' && *p <= '9')
				digit = *p - '0';
			else if (*p >= 'a' && *p <= 'f')
				digit = *p - 'a' + 10;
			else if (*p >= 'A' && *p <= 'F')
				digit = *p - 'A' + 10;
			if (digit < 0)
				break;
			bits = (bits << 4) | uint64_t (digit);
		}
		value = double (int64_t (bits));
		return true;
	}
	const char* p = text;
	while (isSpace (*p))
		p++;
	// from_chars accepts a minus but no plus, so one plus is skipped here. In +-5 it stays, and
	// the text is rejected instead of being read as -5.
	if (*p == '+' && p[1] != '-' && p[1] != '+')
		p++;
	const char* end = p + std::strlen (p);
	double result = 0;
	// Independent of the locale, so the decimal separator is a point everywhere. Text after the
	// number is ignored: 12px gives 12.
	auto [stop, error] = std::from_chars (p, end, result, std::chars_format::general);
	if (stop == p)
		return false;
	// from_chars leaves result untouched on this error, so the value is rebuilt from the text:
	// -1e999 gives minus infinity and 1e-999 gives 0.
	if (error == std::errc::result_out_of_range)
	{
		// Too large gives an infinity, too small a zero, each with its sign.
		bool tiny = false;
		for (const char* q = p; q < stop; q++)
			if ((*q == 'e' || *q == 'E') && q[1] == '-')
				tiny = true;
		result = tiny ? 0.0 : std::numeric_limits<double>::infinity ();
		if (*p == '-')
			result = -result;
	}
	value = result;
	return true;
}

bool ComponentModelElement::parseInteger (const char* text, int64_t& value)
{
	// Takes decimal digits only: 1.9 gives 1, while a # form or text without a leading digit fails
	// and leaves value unchanged.
	if (text == nullptr)
		return false;
	const char* p = text;
	while (isSpace (*p))
		p++;
	bool negative = false;
	if (*p == '+' || *p == '-')
		negative = *p++ == '-';
	if (*p < '0' || *p > '9')
		return false;
	// Saturates like the C library's reading of a too long number.
	uint64_t magnitude = 0;
	const uint64_t limit = negative ? uint64_t (std::numeric_limits<int64_t>::max ()) + 1
	                                : uint64_t (std::numeric_limits<int64_t>::max ());
	for (; *p >= '0' && *p <= '9'; p++)
	{
		uint64_t digit = uint64_t (*p - '0');
		// Testing before multiplying keeps the product from overflowing. With the positive limit
		// 9223372036854775807 and magnitude 922337203685477580, a next digit 7 still fits exactly,
		// while 8 gives the limit. Once there, magnitude stays there for further digits.
		magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
	}
	// The negative limit is 2^63, which a positive int64_t cannot hold, so the minimum is returned
	// directly instead of by negation.
	value = negative ? (magnitude == limit ? std::numeric_limits<int64_t>::min () : -int64_t (magnitude))
	                 : int64_t (magnitude);
	return true;
}

int32_t ComponentModelElement::toInt32 (double value)
{
	// Casting NaN or a double outside the int32_t range is undefined, so those cases are settled
	// first. The rest is cut towards zero: -2.9 gives -2.
	if (std::isnan (value))
		return 0;
	if (value >= 2147483647.0)
		return std::numeric_limits<int32_t>::max ();
	if (value <= -2147483648.0)
		return std::numeric_limits<int32_t>::min ();
	return int32_t (value);
}

uint32_t ComponentModelElement::parseFlagWords (const char* text, const ElementEnumEntry* table)
{
	uint32_t value = 0;
	if (text == nullptr || *text == 0)
		return 0;
	// The words are searched for, not split, so the separator does not matter and unknown words
	// are ignored.
	for (const ElementEnumEntry* row = table; row->word; row++)
		if (std::strstr (text, row->word))
			value |= row->value;
	return value;
}

void ComponentModelElement::formatFlagWords (MutableCString& text, uint32_t value, const ElementEnumEntry* table)
{
	char buffer[128] = {};
	size_t length = 0;
	uint32_t written = 0;
	for (const ElementEnumEntry* row = table; row->word; row++)
	{
		// A row is written when all its bits are set and none of them was covered by an earlier
		// row, so where rows share bits the earlier one wins.
		if ((value & row->value) != row->value || (written & row->value) != 0 || row->value == 0)
			continue;
		written |= row->value;
		// One byte stays free for the closing zero, and longer text is cut. All eight parameter
		// words with their spaces take 62 characters.
		if (length > 0 && length < sizeof (buffer) - 1)
			buffer[length++] = ' ';
		for (const char* p = row->word; *p && length < sizeof (buffer) - 1; p++)
			buffer[length++] = *p;
	}
	buffer[length] = 0;
	text = buffer;
	text.makeOwnedCopy ();
}

void ComponentModelElement::writeNumber (IElementAttributes& attributes, const char* name, double value)
{
	// Starts empty because the format call appends to what is there. %lf prints six decimals, so
	// 0.5 becomes 0.500000 and finer digits are lost.
	char text[32] = {};
	appendFormat32 (text, "%lf", value);
	attributes.setAttribute (name, text);
}

void ComponentModelElement::writeNumber (IElementAttributes& attributes, const char* name, int32_t value)
{
	char text[32] = {};
	appendFormat32 (text, "%d", value);
	attributes.setAttribute (name, text);
}

// Base element ------------------------------------------------------------

ComponentModelElement::ComponentModelElement (const ElementFactoryEntry& entry)
: entry (&entry)
{}

// An element may stand in one parent's list only, since each parent deletes what it lists.
ComponentModelElement::~ComponentModelElement ()
{
	for (ComponentModelElement* child : children)
		delete child;
}

ComponentModel* ComponentModelElement::getModel ()
{
	// Iterative, so that a deep tree does not cost a deep stack.
	ComponentModelElement* element = this;
	while (element->parent)
		element = element->parent;
	// The root is asked for the model. This version gives null for an element without a parent, so
	// a model is found only under a root class that overrides getModel.
	return element == this ? nullptr : element->getModel ();
}

bool ComponentModelElement::readAttributes (IElementAttributes& attributes)
{
	readId (attributes);
	return true;
}

bool ComponentModelElement::writeAttributes (IElementAttributes& attributes)
{
	writeId (attributes);
	return true;
}

bool ComponentModelElement::isNamed (const char* tag) const
{
	return sameText (entry->tag, tag);
}

const char* ComponentModelElement::childText (int32_t index) const
{
	ComponentModelElement* child = childAt (index);
	if (child == nullptr || !child->isNamed ("zq:String"))
		return "";
	return static_cast<StringElement*> (child)->text.str ();
}

ComponentModelElement* ComponentModelElement::findChild (const char* tag, bool create)
{
	for (ComponentModelElement* child : children)
		if (child->isNamed (tag))
			return child;
	if (!create)
		return nullptr;
	ComponentModelElement* child = createElement (tag);
	appendChild (child);
	return child;
}

ComponentModelElement* ComponentModelElement::findChildById (const char* childId) const
{
	// The first match wins, so with duplicate ids the order of the children decides.
	for (ComponentModelElement* child : children)
		if (child->id == childId)
			return child;
	return nullptr;
}

int32_t ComponentModelElement::indexOfChild (const ComponentModelElement* child) const
{
	for (size_t i = 0; i < children.size (); i++)
		if (children[i] == child)
			return int32_t (i);
	return -1;
}

void ComponentModelElement::appendChild (ComponentModelElement* child)
{
	child->parent = this;
	children.push_back (child);
}

void ComponentModelElement::moveChildrenFrom (ComponentModelElement& other)
{
	// Reserving first means push_back cannot fail halfway and leave a child in both lists. The
	// other element must not be this one, as its list is emptied at the end.
	children.reserve (children.size () + other.children.size ());
	for (ComponentModelElement* child : other.children)
	{
		child->parent = this;
		children.push_back (child);
	}
	// Without this both destructors would delete the same children.
	other.children.clear ();
}

ComponentModelElement* ComponentModelElement::enclosingParamList () const
{
	return parent && parent->isNamed ("zq:ParamList") ? parent : nullptr;
}

ComponentModelElement* ComponentModelElement::firstIncludeChild () const
{
	return !children.empty () && children[0]->isNamed ("xi:include") ? children[0] : nullptr;
}

int32_t ComponentModelElement::paramListIndex () const
{
	// A tag that was given wins. Otherwise the tag is starttag plus the position among the list's
	// children of any kind: with starttag 100 the third child gets 102. Inserting or reordering
	// children therefore changes such tags.
	if (isNamed ("zq:Param"))
	{
		auto* param = static_cast<const ParamElement*> (this);
		if (param->flags & kTagGiven)
			return param->tag;
	}
	if (ComponentModelElement* list = enclosingParamList ())
	{
		int32_t start = static_cast<ParamListElement*> (list)->starttag;
		// Wraps like the 32-bit tag it becomes.
		return int32_t (uint32_t (start) + uint32_t (list->indexOfChild (this)));
	}
	return -1;
}

ComponentModelElement* ComponentModelElement::createElement (const char* tag)
{
	for (const ElementFactoryEntry& row : kFactoryTable)
		if (sameText (row.tag, tag))
			return row.create (row);
	return kFallbackEntry.create (kFallbackEntry);
}

// Ranges and parameters ---------------------------------------------------

void RangeElement::readRange (IElementAttributes& attributes)
{
	double value = 0;
	struct Field
	{
		const char* name;
		double* target;
		uint32_t bit;
	};
	// When one of these attributes is missing the field keeps its value and just the bit is
	// cleared. resolveRange needs the bit to tell a given value from a default.
	const Field fields[] = {{"min", &min, kMinGiven}, {"max", &max, kMaxGiven}, {"mid", &mid, kMidGiven}};
	for (const Field& field : fields)
	{
		if (parseNumber (attributes.getAttribute (field.name), value))
		{
			*field.target = value;
			given |= field.bit;
		}
		else
			given &= ~field.bit;
	}
	if (parseNumber (attributes.getAttribute ("def"), value))
	{
		def = value;
		given |= kDefGiven;
	}
	else
	{
		// The default follows min, so min has to be read first: with min 10 and no def it is 10.
		// The bit stays clear, so this derived value does not override a shared range.
		def = min;
		given &= ~kDefGiven;
	}
	if (parseNumber (attributes.getAttribute ("steps"), value))
	{
		steps = toInt32 (value);
		given |= kStepsGiven;
	}
	else
	{
		steps = 0;
		given &= ~kStepsGiven;
	}
	units.assign (attributes.getAttribute ("units"));
	curve.assign (attributes.getAttribute ("curve"));
}

void RangeElement::writeRange (IElementAttributes& attributes)
{
	writeNumber (attributes, "min", min);
	writeNumber (attributes, "max", max);
	writeNumber (attributes, "mid", mid);
	writeNumber (attributes, "def", def);
	writeNumber (attributes, "steps", steps);
	attributes.setAttribute ("units", units.str ());
	attributes.setAttribute ("curve", curve.str ());
}

bool RangeElement::readAttributes (IElementAttributes& attributes)
{
	readId (attributes);
	readRange (attributes);
	return true;
}

bool RangeElement::writeAttributes (IElementAttributes& attributes)
{
	writeRange (attributes);
	writeId (attributes);
	return true;
}

bool ParamElement::readAttributes (IElementAttributes& attributes)
{
	name.assign (attributes.getAttribute ("name"));
	shortName.assign (attributes.getAttribute ("short"));
	// A missing or unknown type word leaves the parameter a toggle.
	type = kToggle;
	const char* typeText = attributes.getAttribute ("type");
	for (const ElementEnumEntry* row = kParamTypes; row->word; row++)
		if (sameText (row->word, typeText))
			type = row->value;
	range.assign (attributes.getAttribute ("range"));
	classname.assign (attributes.getAttribute ("classname"));
	RangeElement::readAttributes (attributes);
	if (type == kInt)
	{
		// floor rounds down, so -1.5 becomes -2. This must follow the range reading above, which
		// sets the three values; mid keeps its fraction.
		min = std::floor (min);
		max = std::floor (max);
		def = std::floor (def);
	}
	// This assignment replaces all flags and so clears kTagGiven, which is why setTag has to come
	// after it.
	flags = parseFlagWords (attributes.getAttribute ("flags"), kParamFlagWords);
	int64_t value = 0;
	// The low 32 bits are kept, so a tag written as 4294967295 becomes -1.
	if (parseInteger (attributes.getAttribute ("tag"), value))
		setTag (int32_t (uint32_t (uint64_t (value))));
	return true;
}

bool ParamElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("name", name.str ());
	const char* typeWord = "";
	// type serves as an index here, so kParamTypes must list its rows in the order of the type
	// values, up to kColor.
	if (type <= kColor)
		typeWord = kParamTypes[type].word;
	attributes.setAttribute ("type", typeWord);
	MutableCString words;
	formatFlagWords (words, flags, kParamFlagWords);
	attributes.setAttribute ("flags", words.str ());
	attributes.setAttribute ("range", range.str ());
	attributes.setAttribute ("classname", classname.str ());
	RangeElement::writeAttributes (attributes);
	return true;
}

void ParamElement::setTag (int32_t value)
{
	tag = value;
	flags |= kTagGiven;
}

// Without a reference, a model or a matching zq:Range, the parameter's own values are used as they
// are. Otherwise the shared range is the base and given values replace it: a base of 0 to 10 with
// def 5 and a parameter that gives just max 20 result in 0 to 20 with def 5.
void ParamElement::resolveRange (RangeRecord& record)
{
	RangeElement* base = nullptr;
	if (!range.isEmpty ())
		if (ComponentModel* model = getModel ())
			base = model->findRange (range.str ());
	if (base == nullptr)
	{
		record.min = min;
		record.max = max;
		record.mid = mid;
		record.def = def;
		record.steps = steps;
		record.units = units;
		record.curve = curve;
		return;
	}
	record.min = base->min;
	record.max = base->max;
	record.mid = base->mid;
	record.def = base->def;
	record.steps = base->steps;
	record.units = base->units;
	record.curve = base->curve;
	if (given & kMinGiven)
		record.min = min;
	if (given & kMaxGiven)
		record.max = max;
	if (given & kMidGiven)
		record.mid = mid;
	if (given & kDefGiven)
		record.def = def;
	if (given & kStepsGiven)
		record.steps = steps;
	// Text has no given bit: empty means not given, so a parameter cannot blank out the shared
	// units or curve.
	if (!units.isEmpty ())
		record.units = units;
	if (!curve.isEmpty ())
		record.curve = curve;
}

// Other elements ------------------------------------------------------------

bool DataElement::readAttributes (IElementAttributes& attributes)
{
	type.assign (attributes.getAttribute ("type"));
	readId (attributes);
	return true;
}

bool DataElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("type", type.str ());
	writeId (attributes);
	return true;
}

bool StringElement::readAttributes (IElementAttributes& attributes)
{
	text.assign (attributes.getAttribute ("text"));
	readId (attributes);
	return true;
}

bool StringElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("text", text.str ());
	writeId (attributes);
	return true;
}

bool ParamListElement::readAttributes (IElementAttributes& attributes)
{
	inherit.assign (attributes.getAttribute ("inherit"));
	mixin.assign (attributes.getAttribute ("mixin"));
	int64_t value = 0;
	// A missing starttag is reset to 0 on each read, and a large one wraps to its low 32 bits like
	// a parameter's tag.
	starttag = parseInteger (attributes.getAttribute ("starttag"), value) ? int32_t (uint32_t (uint64_t (value))) : 0;
	readId (attributes);
	return true;
}

bool ParamListElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("inherit", inherit.str ());
	attributes.setAttribute ("mixin", mixin.str ());
	writeNumber (attributes, "starttag", starttag);
	writeId (attributes);
	return true;
}

bool TemplateElement::readAttributes (IElementAttributes& attributes)
{
	inherit.assign (attributes.getAttribute ("inherit"));
	paramlist.assign (attributes.getAttribute ("paramlist"));
	classname.assign (attributes.getAttribute ("classname"));
	classfallback.assign (attributes.getAttribute ("classfallback"));
	classdata.assign (attributes.getAttribute ("classdata"));
	flags = parseFlagWords (attributes.getAttribute ("flags"), kTemplateFlagWords);
	int64_t value = 0;
	// Unlike starttag, a missing storagetag leaves the field as it was. writeAttributes omits it
	// when it is 0.
	if (parseInteger (attributes.getAttribute ("storagetag"), value))
		storagetag = int32_t (uint32_t (uint64_t (value)));
	readId (attributes);
	return true;
}

bool TemplateElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("inherit", inherit.str ());
	attributes.setAttribute ("paramlist", paramlist.str ());
	attributes.setAttribute ("classname", classname.str ());
	attributes.setAttribute ("classfallback", classfallback.str ());
	attributes.setAttribute ("classdata", classdata.str ());
	MutableCString words;
	formatFlagWords (words, flags, kTemplateFlagWords);
	attributes.setAttribute ("flags", words.str ());
	if (storagetag != 0)
		writeNumber (attributes, "storagetag", storagetag);
	writeId (attributes);
	return true;
}

bool ComponentElement::readAttributes (IElementAttributes& attributes)
{
	templateName.assign (attributes.getAttribute ("template"));
	name.assign (attributes.getAttribute ("name"));
	group.assign (attributes.getAttribute ("group"));
	return TemplateElement::readAttributes (attributes);
}

bool ComponentElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("template", templateName.str ());
	attributes.setAttribute ("name", name.str ());
	attributes.setAttribute ("group", group.str ());
	return TemplateElement::writeAttributes (attributes);
}

bool IncludeElement::readAttributes (IElementAttributes& attributes)
{
	href.assign (attributes.getAttribute ("href"));
	readId (attributes);
	return true;
}

bool IncludeElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("href", href.str ());
	writeId (attributes);
	return true;
}

IncludeElement* IncludeElement::fallbackInclude () const
{
	// The fallback must be the first child, and its include the first child of that; an element
	// placed before either hides it. Null tells processIncludes that there is nothing else to try.
	ComponentModelElement* fallback = childAt (0);
	if (fallback == nullptr || !fallback->isNamed ("xi:fallback"))
		return nullptr;
	return static_cast<IncludeElement*> (fallback->firstIncludeChild ());
}

bool ForeachElement::readAttributes (IElementAttributes& attributes)
{
	double value = 0;
	// Bounds go through parseNumber, so #10 gives 16 and 3.9 gives 3. A missing or unreadable
	// bound becomes 0.
	min = parseNumber (attributes.getAttribute ("min"), value) ? toInt32 (value) : 0;
	max = parseNumber (attributes.getAttribute ("max"), value) ? toInt32 (value) : 0;
	readId (attributes);
	return true;
}

bool ForeachElement::writeAttributes (IElementAttributes& attributes)
{
	writeNumber (attributes, "min", min);
	writeNumber (attributes, "max", max);
	writeId (attributes);
	return true;
}

bool ForeachParamElement::readAttributes (IElementAttributes& attributes)
{
	component.assign (attributes.getAttribute ("component"));
	name.assign (attributes.getAttribute ("name"));
	// Shares the flag words of zq:Param, so a change to that table affects both elements.
	flags = parseFlagWords (attributes.getAttribute ("flags"), kParamFlagWords);
	readId (attributes);
	return true;
}

bool ForeachParamElement::writeAttributes (IElementAttributes& attributes)
{
	attributes.setAttribute ("component", component.str ());
	attributes.setAttribute ("name", name.str ());
	MutableCString words;
	formatFlagWords (words, flags, kParamFlagWords);
	attributes.setAttribute ("flags", words.str ());
	writeId (attributes);
	return true;
}
