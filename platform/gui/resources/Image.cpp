#include "platform/gui/Image.h"

tresult Image::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IImage> (this, iid, object);
}

int32_t Image::getFrameIndex (const CString& name) const
{
	for (int32_t i = 0; i < frames.count (); i++)
		if (frames[i] == name)
			return i;
	return -1;
}
