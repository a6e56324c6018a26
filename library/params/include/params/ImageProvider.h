#pragma once
// An image for views to display. Its value is the image as an object; its
// text is always empty. It also holds a palette that it never reads itself.

#include "params/IImageProvider.h"
#include "params/PaletteHolder.h"
#include "params/Parameter.h"
#include "platform/gui/Image.h"

class ImageProvider: public Parameter,
					 public IImageProvider
{
public:
	DECLARE_CLASS (ImageProvider, Parameter)

	static constexpr UID kClassUID {0xA0B92148, 0xA412, 0x4449, 0x9C, 0x80, 0x3E, 0x6E, 0x63, 0xA3, 0x46, 0x94};

	explicit ImageProvider (const CString& name = CString ());
	/** Shares the palette and the image (one more reference each). */
	ImageProvider (const ImageProvider& other);
	Object* clone () const override { return new ImageProvider (*this); }

	/** IPaletteProvider as in ColorParam: the holder, no reference added. */
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Parameter)

	int32_t getType () const override { return kImage; }
	/** The image with a reference of the Variant's own. */
	Variant getValue () const override;
	/** An object answering IImage becomes the image; anything else removes it. */
	void setValue (const Variant& value, bool update) override;
	using Parameter::toString;
	void toString (String& text, const Variant& value) const override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	// IImageProvider
	IImage* getImage () const override { return image.get (); }
	void setImage (IImage* newImage, bool update) override;

	PaletteHolder& getPaletteHolder () { return paletteHolder; }

private:
	PaletteHolder paletteHolder;
	AutoPtr<IImage> image;
};
