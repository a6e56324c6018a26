#pragma once
// The entity tables of the markup writers, the XML parser and the
// translation table: markup characters, the named entities that every
// document sees, and the XML names of the text encodings.

#include "core/values/CString.h"
#include "text/strings/IString.h"

#include <cstdint>

namespace Core {
namespace Text {

struct CharacterEntity
{
	uchar character;
	const char* name;
};

namespace CharacterEntities {

/** quot, amp, apos, lt, gt. */
extern const CharacterEntity kMarkup[5];
/** tab, nl, cr, nbsp, copy, reg, euro, trade, heart. */
extern const CharacterEntity kNamed[9];
/** The numeric references of tab, line feed and carriage return. */
extern const CharacterEntity kControl[3];

/** The entity text of one unit ("&name;" or a control reference), or null. */
const char* entityFor (uchar unit);
/** The character of a markup or named entity; 0 for an unknown name. */
uchar characterFor (const char* name);

/** "<!ENTITY name \"&#code;\">" and a line end for each named entity. */
MutableCString buildEntityDeclarations (int32_t lineFormat);
/** The declarations with LF line ends, built once and kept until exit. */
const CString& getBuiltInDeclarations ();

/** The XML name of a text encoding, null for codes without one. */
const char* xmlEncodingName (uint32_t encoding);

} // namespace CharacterEntities
} // namespace Text
} // namespace Core
