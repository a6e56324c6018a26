#pragma once
// The views that the program's theme names in its room-plan forms:
//
//   SpeakerItemView     ("SpeakerGroupItem") a 40 x 40 item: the speaker's
//                       icon, or a dashed frame while the speaker is away,
//                       its title below, and a coloured back while "hilite"
//                       (the speaker's selection) is on. Its controller is
//                       the position's SpeakerPositionComponent.
//   SpeakerDragTargetView, SpeakerDragSourceView, SpeakerDragInvalidView
//                       ("SpeakerDragTarget", "SpeakerDragSource",
//                       "SpeakerDragTargetInvalid") the 40 x 40 drag sprites:
//                       where a dragged speaker lands (drawn as a swap while
//                       the room view's "swapping" is 1), where it comes
//                       from, and a refused place (crossed out; the room
//                       view's "compatibleDrop" is 0 then). Their controller
//                       is the room view.
//
// The classes enter the GUI's view class table when the program is loaded,
// so theme forms can name them. Main thread only.

#include "app/UserControl.h"

class SpeakerItemView: public UserControl
{
	DECLARE_CLASS (SpeakerItemView, UserControl)

public:
	static constexpr int32_t kSize = 40;
	static constexpr UID kViewClass {0x1D85889E, 0x1038, 0x4B2B, 0x90, 0xD0, 0xA3, 0xB7, 0x7E, 0x53, 0xA8, 0x51};

	SpeakerItemView ();

	void draw (const GuiEvent& event) override;
};

class SpeakerDragSpriteView: public UserControl
{
	DECLARE_CLASS (SpeakerDragSpriteView, UserControl)

public:
	enum Kind : int32_t
	{
		kTarget,
		kSource,
		kInvalid
	};
	static constexpr UID kTargetClass {0x8DCB9743, 0xFF8E, 0x4D1E, 0xB3, 0xED, 0xE1, 0x62, 0xC5, 0xC0, 0x5D, 0x0E};
	static constexpr UID kSourceClass {0xEEC70EA9, 0x7C1C, 0x46D1, 0xB8, 0x9A, 0x71, 0x20, 0xED, 0x76, 0x62, 0xB1};
	static constexpr UID kInvalidClass {0xFB3631D6, 0x0DE9, 0x4EBC, 0xBC, 0xCA, 0xBB, 0x84, 0x2A, 0x6B, 0x15, 0x90};

	explicit SpeakerDragSpriteView (Kind kind = kTarget);

	Kind getKind () const { return kind; }
	void draw (const GuiEvent& event) override;

private:
	Kind kind;
};
