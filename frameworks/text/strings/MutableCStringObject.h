#pragma once
// The counted byte buffer behind CString and MutableCString. The capacity
// for n bytes is (n + 17) with the low four bits cleared: at least n + 2, so
// the text and its zero byte always fit, and appends byte by byte
// reallocate only every 16 bytes.

#include "core/portable/RefCounted.h"
#include "text/strings/IMutableCString.h"

namespace Core {
namespace Text {

class MutableCStringObject: public RefCounted,
							public IMutableCString
{
public:
	/** A copy of text; no buffer for null or "". */
	explicit MutableCStringObject (const char* text = nullptr);
	MutableCStringObject (const MutableCStringObject& other);
	~MutableCStringObject () override;

	/** The capacity in bytes for a text of length bytes. */
	static int32_t capacityFor (int32_t length) { return int32_t ((int64_t (length) + 17) & ~int64_t (15)); }

	int32_t getCapacity () const { return capacity; }
	/** Resizes to the text's length and copies it; false when out of memory. */
	bool assign (const char* text);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	int32_t resize (int32_t length) override;
	char* getBuffer () override { return buffer; }
	IMutableCString* clone () override;

private:
	char* buffer = nullptr;
	int32_t capacity = 0;

	void copyFrom (const char* text);
};

} // namespace Text
} // namespace Core
