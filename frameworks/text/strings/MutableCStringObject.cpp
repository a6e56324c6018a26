/*
 * Implements a reference-counted byte buffer for zero-terminated text. After construction, resize
 * is where the capacity changes, and assign builds on it; resize writes no zero byte, so its
 * caller must write the text. A constructor can't report a failed allocation, so clone and
 * CreateMutableCString look for a null buffer where there was text to copy.
 */
#include "strings/MutableCStringObject.h"
#include "text/strings/StringExports.h"
#include "text/memory/CoreMalloc.h"

#include <cstring>

namespace Core {
namespace Text {

MutableCStringObject::MutableCStringObject (const char* text)
{
	copyFrom (text);
}

MutableCStringObject::MutableCStringObject (const MutableCStringObject& other)
: RefCounted ()
{
	copyFrom (other.buffer);
}

MutableCStringObject::~MutableCStringObject ()
{
	core_free (buffer);
}

void MutableCStringObject::copyFrom (const char* text)
{
	if (text == nullptr || *text == 0)
		return;
	size_t length = std::strlen (text);
	// The limit leaves room for the 17 that capacityFor adds, so the result still fits an int32_t.
	if (length > 0x7FFFFFE0)
		return;
	int32_t needed = capacityFor (int32_t (length));
	buffer = static_cast<char*> (core_malloc (uint32_t (needed)));
	if (buffer == nullptr)
		return;
	capacity = needed;
	std::memcpy (buffer, text, length + 1);
}

tresult MutableCStringObject::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IMutableCString> (this, iid, object);
}

// Returns 1 for success and 0 for failure. A length of zero or less frees the buffer and counts as
// success.
int32_t MutableCStringObject::resize (int32_t length)
{
	if (length <= 0)
	{
		core_free (buffer);
		buffer = nullptr;
		capacity = 0;
		return 1;
	}
	if (length > 0x7FFFFFE0)
		return 0;
	int32_t needed = capacityFor (length);
	// Lengths 15 to 30 all need 32 bytes, so moving between them costs no allocation.
	if (needed == capacity)
		return 1;
	char* block =
		static_cast<char*> (buffer ? core_realloc (buffer, uint32_t (needed)) : core_malloc (uint32_t (needed)));
	// buffer and capacity change only after the allocation worked, so they keep matching each
	// other.
	if (block == nullptr)
		return 0;
	buffer = block;
	capacity = needed;
	return 1;
}

bool MutableCStringObject::assign (const char* text)
{
	size_t length = text ? std::strlen (text) : 0;
	if (length > 0x7FFFFFE0)
		return false;
	// The text may lie in this buffer, which resize can move.
	if (text && buffer && text >= buffer && text < buffer + capacity)
	{
		// Source and target overlap, which memmove allows and memcpy does not. The text moves to
		// the front and the capacity stays as it is.
		std::memmove (buffer, text, length + 1);
		return true;
	}
	if (!resize (int32_t (length)))
		return false;
	if (buffer)
		std::memcpy (buffer, text ? text : "", length + 1);
	return true;
}

IMutableCString* MutableCStringObject::clone ()
{
	MutableCStringObject* copy = new (std::nothrow) MutableCStringObject (*this);
	if (copy && buffer && *buffer && copy->buffer == nullptr)
	{
		// The text could not be copied: no clone rather than an empty one.
		copy->release ();
		return nullptr;
	}
	return copy;
}

} // namespace Text
} // namespace Core

// The exports, outside the namespace.
using namespace Core::Text;

IMutableCString* CreateMutableCString (const char* text)
{
	MutableCStringObject* object = new (std::nothrow) MutableCStringObject (text);
	if (object && text && *text && object->getBuffer () == nullptr)
	{
		// The copy could not be made: no partly built object for the caller.
		object->release ();
		return nullptr;
	}
	return object;
}
