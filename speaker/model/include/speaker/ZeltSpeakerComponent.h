#pragma once
// The speaker component of every device whose type does not begin with "KV":
// binds its fields by the Zelt tags, answers "family" "WQ" and the link
// properties, and routes the 'levl', 'redu', 'cred' and 'lred' meters.

#include "speaker/SpeakerComponent.h"

class ZeltSpeakerComponent: public SpeakerComponent
{
public:
	DECLARE_CLASS (ZeltSpeakerComponent, SpeakerComponent)

	/** Built from the definitions' template of that name (empty: none). */
	explicit ZeltSpeakerComponent (const char* templateName = nullptr);
	/** The speaker copy; the copy adds nothing of its own. */
	ZeltSpeakerComponent (const ZeltSpeakerComponent& other) = default;
	~ZeltSpeakerComponent () override;
	Object* clone () const override { return new ZeltSpeakerComponent (*this); }

	/** The texts whose aliases word1 to word5 a master shows for its members. */
	static const char* const kLinkWords[5];

	bool getProperty (Variant& value, const CString& name) override;
	void notify (ISubject* subject, IMessage& message) override;
	tresult appendContextMenu (IUnknown* menu) override;
	/** The output channels a switch (tags 46 to 49) links, while it is on. */
	void updateChannelLink (IParameter* linkSwitch);
	void onMeterEvent (const ZqEventRecord& record) override;
	void onMeterValue (uint32_t meterId, uint32_t groupId, int32_t index, int64_t now, float value);

protected:
	void bindParameters () override;
	void onCtrlIdChanged () override;
};
