#pragma once
// Filters over locations.

#include "core/portable/IUnknown.h"

#include <cstdint>

class FileType;
struct IUrl;

struct IFileFilter: IUnknown
{
	virtual bool matches (IUrl& url) = 0;

	static constexpr UID kIID {0xE87EEFD2, 0xE062, 0x4CE5, 0x98, 0x83, 0xC1, 0xA2, 0x6E, 0xEA, 0xE4, 0x3D};

protected:
	~IFileFilter () = default;
};

struct IFileTypeFilter: IUnknown
{
	/** Appends a copy; false when the list cannot grow. */
	virtual bool addFileType (const FileType& type) = 0;
	virtual int32_t countFileTypes () const = 0;
	/** The type at the index; an empty type outside the list. */
	virtual const FileType& getFileType (int32_t index) const = 0;
	/** A type of the list has the same extension, ignoring case. */
	virtual bool containsFileType (const FileType& type) const = 0;

	static constexpr UID kIID {0xBAE218AC, 0xEFE3, 0x4E57, 0xAA, 0x3E, 0x30, 0xE8, 0x02, 0x8B, 0xC0, 0xC0};

protected:
	~IFileTypeFilter () = default;
};
