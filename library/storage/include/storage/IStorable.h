#pragma once
// An object that names its file format and saves itself to, or loads itself
// from, a whole stream.

#include "core/portable/IUnknown.h"

class FileType;
struct IStream;

struct IStorable: IUnknown
{
	virtual bool getFormat (FileType& out) = 0;
	virtual bool save (IStream& stream) = 0;
	virtual bool load (IStream& stream) = 0;

	static constexpr UID kIID {0xB131B242, 0xBFF4, 0x446F, 0x96, 0xE4, 0xEC, 0x19, 0xDF, 0xAD, 0x11, 0xE6};

protected:
	~IStorable () = default;
};
