#pragma once
// The speaker component of every device whose type begins with "KV": binds
// its fields by the KV tags, answers "family" "KV" and routes the level and
// reduction meters. It takes no part in linking.

#include "speaker/SpeakerComponent.h"

class KVSpeakerComponent: public SpeakerComponent
{
public:
	DECLARE_CLASS (KVSpeakerComponent, SpeakerComponent)

	/** Built from the definitions' template "Speaker". */
	KVSpeakerComponent ();
	/** The speaker copy; the copy adds nothing of its own. */
	KVSpeakerComponent (const KVSpeakerComponent& other) = default;
	Object* clone () const override { return new KVSpeakerComponent (*this); }

	bool getProperty (Variant& value, const CString& name) override;
	void onMeterEvent (const ZqEventRecord& record) override;
	void onMeterValue (uint32_t groupId, int32_t index, bool isReduction, int64_t now, float value);

protected:
	void bindParameters () override;
};
