#pragma once
// Tests file names against a name pattern.

#include "core/portable/IUnknown.h"

#include <cstdint>

class String;
struct IUrl;

struct IFileNameMatcher: IUnknown
{
	/** Option bits. */
	static constexpr int32_t kCaseSensitive = 1;
	static constexpr int32_t kWholeName = 2;

	/** The folder the matcher was made for. */
	virtual IUrl& getFolder () = 0;
	virtual const String& getPattern () const = 0;
	virtual bool matches (const String& name) const = 0;
	/** A second options word; always 0. */
	virtual int32_t getMoreOptions () const = 0;
	virtual int32_t getOptions () const = 0;

	static constexpr UID kIID {0x0CC450AD, 0x3C9D, 0x4F78, 0xB2, 0x32, 0xDE, 0x38, 0x0D, 0xE1, 0xC1, 0x7E};

protected:
	~IFileNameMatcher () = default;
};
