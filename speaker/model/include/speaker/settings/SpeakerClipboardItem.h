#pragma once
// A speaker's copied settings on the clipboard: the speaker's state as JSON,
// written and read back through the speaker settings filter.

#include "app/ClipboardItem.h"

class SpeakerClipboardItem: public ClipboardItem
{
public:
	DECLARE_CLASS (SpeakerClipboardItem, ClipboardItem)

	SpeakerClipboardItem ();
};
