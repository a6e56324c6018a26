#include "platform/gui/Clipboard.h"

#include "core/object/Object.h"

#include <gtest/gtest.h>

TEST (Clipboard, SetContentTakesOverTheCallersReference)
{
	IClipboard* clipboard = GetClipboard ();
	clipboard->reset ();
	EXPECT_EQ (clipboard->getContent (), nullptr);

	AutoPtr<Object> kept (new Object);
	Object* object = new Object; // its one reference passes to the clipboard
	clipboard->setContent (object->asUnknown ());
	EXPECT_EQ (clipboard->getContent (), object->asUnknown ());
	EXPECT_EQ (object->getRefCount (), 1);

	// Text replaces the object and releases it; so does a later object.
	kept->retain ();
	clipboard->setContent (kept->asUnknown ());
	EXPECT_EQ (kept->getRefCount (), 2);
	clipboard->setText ("plain");
	EXPECT_EQ (clipboard->getContent (), nullptr);
	EXPECT_EQ (kept->getRefCount (), 1);

	// Data put by setData is the content too, retained by the clipboard.
	clipboard->setData (kept->asUnknown ());
	EXPECT_EQ (clipboard->getContent (), kept->asUnknown ());
	EXPECT_EQ (kept->getRefCount (), 2);
	clipboard->setContent (nullptr);
	EXPECT_EQ (clipboard->getContent (), nullptr);
	EXPECT_EQ (kept->getRefCount (), 1);
	clipboard->reset ();
}
