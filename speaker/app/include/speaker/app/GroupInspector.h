#pragma once
// The component behind the group panel: it inspects the group settings of
// the room that the venue activated last (the object "focusItem") and keeps
// the group presets.

#include "speaker/app/Inspector.h"

class SpeakerRoom;

class GroupInspector: public Inspector
{
public:
	DECLARE_CLASS (GroupInspector, Inspector)

	/** Named "GroupInspector"; the program's one when there is none yet. */
	GroupInspector ();
	~GroupInspector () override;

	static GroupInspector& instance ();
	static GroupInspector* peek ();

	SpeakerRoom* getRoom () const { return room; }
	/** Not counted: the room lets the inspector go when it is destroyed. */
	void setRoom (SpeakerRoom* newRoom);

	/** The room's group settings component. */
	SpeakerComponent* getTarget () override;
	ObjectNode* findChild (const String& path) const override;

private:
	SpeakerRoom* room = nullptr;
};
