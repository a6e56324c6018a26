#pragma once
// An image parameter's image, which views display.

#include "core/portable/IUnknown.h"

struct IImage;

struct IImageProvider: IUnknown
{
	/** The image, no reference added; null when none. */
	virtual IImage* getImage () const = 0;
	/** Nothing when it is the same image. */
	virtual void setImage (IImage* image, bool update) = 0;

	static constexpr UID kIID {0x9E539BC2, 0x6155, 0x4851, 0x8A, 0xDD, 0x5B, 0x10, 0x83, 0x57, 0x0A, 0xB1};

protected:
	~IImageProvider () = default;
};
