#pragma once
// One place on a room plan: the speaker placed there, remembered by its
// persistent identifier, its location, the speaker list item bound to it
// while the speaker is on the network and the speaker's settings, stored
// when the speaker leaves and applied again when it comes back. Created by
// name ("SpeakerPosition") when a venue document is read. Main thread only.

#include "core/object/Object.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"

class Attributes;
class SpeakerNetworkItem;

class SpeakerPosition: public Object
{
public:
	DECLARE_CLASS (SpeakerPosition, Object)

	/** Empty id, location (0, 0), no item, empty stored settings. */
	SpeakerPosition ();
	/** The same id, location and item (one more reference), a copy of the stored settings. */
	SpeakerPosition (const SpeakerPosition& other);
	/** Unbinds first, so that a bound speaker's settings are stored. */
	~SpeakerPosition () override;
	Object* clone () const override { return new SpeakerPosition (*this); }

	const String& getSpeakerID () const { return speakerID; }
	void setSpeakerID (const String& id) { speakerID = id; }
	int32_t getLocationX () const { return x; }
	int32_t getLocationY () const { return y; }
	void setLocation (int32_t newX, int32_t newY)
	{
		x = newX;
		y = newY;
	}

	SpeakerNetworkItem* getItem () const { return item; }
	/** Unbinding a speaker stores its settings; binding takes the item's
	    identifier and, with applySettings, writes the stored settings to the
	    speaker and enables its solo. */
	void setItem (SpeakerNetworkItem* newItem, bool applySettings);
	/** The bound speaker's settings, stored now (nothing without a speaker). */
	void captureSettings ();
	/** The settings kept for the speaker; empty for a new position. */
	Attributes& getStoredSettings () const { return *settings; }

	// Object
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;

private:
	String speakerID;
	int32_t x = 0;
	int32_t y = 0;
	AutoPtr<SpeakerNetworkItem> item;
	AutoPtr<Attributes> settings;
};
