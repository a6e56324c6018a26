/*
 * A parameter whose value is an image object, held by reference. Both setValue and the script
 * method "setImage" lead to setImage, which replaces the image, signals and optionally updates.
 */
#include "params/ImageProvider.h"

#include "core/object/IMessage.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

ImageProvider::ImageProvider (const CString& name)
: Parameter (name)
{}

ImageProvider::ImageProvider (const ImageProvider& other)
: Parameter (other),
  paletteHolder (other.paletteHolder),
  image (other.image)
{}

tresult ImageProvider::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IPaletteProvider::kIID)
	{
		*object = static_cast<IPaletteProvider*> (&paletteHolder);
		return kResultOk;
	}
	return queryInterfaceOf<Parameter, IImageProvider> (this, iid, object);
}

Variant ImageProvider::getValue () const
{
	// The variant holds its own reference, so the image stays valid for the caller after this
	// parameter changes to another.
	return Variant (static_cast<IUnknown*> (image.get ()), true);
}

void ImageProvider::setValue (const Variant& value, bool update)
{
	flags &= ~kValueMark;
	// A value that is not an image gives null, which clears the current one.
	AutoPtr<IImage> newImage = queryAs<IImage> (value.getObject ());
	setImage (newImage, update);
}

void ImageProvider::setImage (IImage* newImage, bool update)
{
	if (newImage == image.get ())
		return;
	image = AutoPtr<IImage>::shared (newImage);
	// Keeps the parameter alive through the signal, in which a listener may release it, until
	// performUpdate is done.
	AutoPtr<Parameter> keep = holdSelf ();
	signalChanged ();
	if (update)
		performUpdate ();
}

void ImageProvider::toString (String& text, const Variant& value) const
{
	// An image has no text form, so the result is empty whatever the value.
	text.empty ();
}

bool ImageProvider::invokeMethod (Variant& result, IMessage& message)
{
	if (message.getID () != "setImage")
		return Parameter::invokeMethod (result, message);
	AutoPtr<IImage> newImage = queryAs<IImage> (message.getArg (0).getObject ());
	setImage (newImage, readUpdate (message));
	return true;
}
