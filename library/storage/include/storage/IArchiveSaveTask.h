#pragma once
// One item that a package writes: the package opens the item and hands the
// stream to the task.

#include "core/portable/IUnknown.h"

struct IStream;

struct IArchiveSaveTask: IUnknown
{
	/** Writes the item into the stream; 0 on success, kResultFailed otherwise. */
	virtual tresult write (IStream& stream, IUnknown* progress) = 0;

	static constexpr UID kIID {0x6D190A9D, 0xCA85, 0x42DC, 0xBF, 0x78, 0xD8, 0x8E, 0xE4, 0xD6, 0x29, 0x1C};

protected:
	~IArchiveSaveTask () = default;
};
