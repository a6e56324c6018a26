#pragma once
// Images of the GUI layer: a size, frames found by index or by name, and
// the frame currently shown.
//
// An image with frames is a strip: its frames lie one below the other, each
// as wide as the strip and 1/count of its height. The image's width and
// height are those of one frame, and drawing it draws the current frame.
//
// Image is the stand-in image: a size and named frames without pixels, or
// the pixels of a PNG strip (Image::readPng), as the theme's images are.

#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "core/values/CString.h"

#include <cstdint>
#include <memory>

struct IImage: IUnknown
{
	virtual int32_t getWidth () const = 0;
	virtual int32_t getHeight () const = 0;
	/** 1 for images without frames of their own; 0 for an Image made without. */
	virtual int32_t countFrames () const = 0;
	/** The index of the frame of that name (byte for byte), or -1. */
	virtual int32_t getFrameIndex (const CString& name) const = 0;
	virtual int32_t getCurrentFrame () const = 0;
	/** An index outside 0..count-1 is ignored. */
	virtual void setCurrentFrame (int32_t index) = 0;

	/** Shows the frame of that name; false (frame unchanged) when there is none. */
	bool selectFrame (const CString& name)
	{
		int32_t index = getFrameIndex (name);
		if (index < 0)
			return false;
		setCurrentFrame (index);
		return true;
	}

	static constexpr UID kIID {0x184C6791, 0x8392, 0x4569, 0xA1, 0x5D, 0x88, 0x3E, 0xA9, 0x5A, 0x6D, 0xC5};

protected:
	~IImage () = default;
};

class Image: public Object,
			 public IImage
{
public:
	explicit Image (int32_t width = 0, int32_t height = 0);
	~Image () override;

	/** The image of a PNG strip of frameCount frames (at least 1), or null
	    when the file cannot be read as PNG or is less than one pixel high
	    per frame. Frames are named by addFrame in order. */
	static AutoPtr<Image> readPng (const char* path, int32_t frameCount = 1);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	/** Names the next frame; frames of a PNG strip beyond its count stay unnamed. */
	void addFrame (const CString& name);

	int32_t getWidth () const override { return width; }
	int32_t getHeight () const override { return height; }
	int32_t countFrames () const override;
	int32_t getFrameIndex (const CString& name) const override;
	int32_t getCurrentFrame () const override { return currentFrame; }
	void setCurrentFrame (int32_t index) override;

	/** True for an image read from PNG. */
	bool hasPixels () const { return pixels != nullptr; }
	/** The pixels (cairo surface of the whole strip) for the graphics code. */
	void* getPixels () const;

private:
	struct Pixels;
	int32_t width;
	int32_t height;
	int32_t frameCount = 0;
	int32_t currentFrame = 0;
	Core::Vector<MutableCString> frames;
	std::unique_ptr<Pixels> pixels;
};
