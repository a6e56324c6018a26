#pragma once
// The controller of one item on the room plan: the skin form
// "SpeakerGroupItem" of a position's item view reads it. It offers the form
// the parameter "hilite" (an alias of the placed speaker's selection), the
// property "speakerNotFound" (1 while the position has no speaker on the
// network) and the child "Speaker": the speaker's list item, or while the
// speaker is away a placeholder whose "removeFromRoom" takes the position
// off the plan. The speaker is taken when the component is made; the room
// view makes new components at every change of the room. Main thread only.

#include "app/Component.h"

class SpeakerPosition;
struct IParameter;

class SpeakerPositionComponent: public Component
{
	DECLARE_CLASS (SpeakerPositionComponent, Component)

public:
	static constexpr uint32_t kHiliteTag = 100;
	static constexpr uint32_t kRemoveFromRoomTag = 101;

	/** The position is retained; may be null. */
	explicit SpeakerPositionComponent (SpeakerPosition* position = nullptr);
	~SpeakerPositionComponent () override;

	SpeakerPosition* getPosition () const { return position.get (); }
	void setPosition (SpeakerPosition* newPosition);
	/** "hilite" follows the selection of the position's speaker, or nothing. */
	void updateHilite ();

	Component* getPlaceholder () const { return placeholder.get (); }
	IParameter* getHiliteParam () const { return hiliteParam; }

	// Component
	/** "Speaker": the speaker's list item, else the placeholder. */
	ObjectNode* findChild (const String& name) const override;
	/** "speakerNotFound": 1 without a speaker, else 0. */
	bool getProperty (Variant& value, const CString& name) override;
	/** The placeholder's "removeFromRoom" takes the position out of its room. */
	void notify (ISubject* subject, IMessage& message) override;
	/** The context menu of the placed speaker, through its list item; none
	    (not implemented) while the speaker is away. */
	tresult appendContextMenu (IUnknown* menu) override;

private:
	AutoPtr<SpeakerPosition> position;
	AutoPtr<Component> placeholder;
	IParameter* removeParam = nullptr;
	IParameter* hiliteParam = nullptr;
};
