#pragma once
// Images of the GUI layer: a size and frames found by name.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/portable/Vector.h"

#include <cstdint>

struct IImage: IUnknown
{
	virtual int32_t getWidth () const = 0;
	virtual int32_t getHeight () const = 0;
	virtual int32_t countFrames () const = 0;
	/** The index of the frame of that name (byte for byte), or -1. */
	virtual int32_t getFrameIndex (const CString& name) const = 0;

	static constexpr UID kIID {0x184C6791, 0x8392, 0x4569, 0xA1, 0x5D, 0x88, 0x3E, 0xA9, 0x5A, 0x6D, 0xC5};

protected:
	~IImage () = default;
};

/** The stand-in image: a size and a list of named frames. */
class Image: public Object,
			 public IImage
{
public:
	explicit Image (int32_t width = 0, int32_t height = 0)
	: width (width),
	  height (height)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void addFrame (const CString& name) { frames.add (MutableCString (name)); }

	int32_t getWidth () const override { return width; }
	int32_t getHeight () const override { return height; }
	int32_t countFrames () const override { return frames.count (); }
	int32_t getFrameIndex (const CString& name) const override;

private:
	int32_t width;
	int32_t height;
	Core::Vector<MutableCString> frames;
};
