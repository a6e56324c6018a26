#pragma once
// The client-side root of one discovered loudspeaker: chooses and builds the
// speaker component for the announced device type, asks the device for the
// 'levl' and 'redu' meter streams, notes when a storable setting was last
// changed from here (its time and its edit stamp), routes meter events to
// the speaker and subscribes again when the network reports the
// subscription lost.

#include "client/ClientRootComponent.h"

class SpeakerComponent;
class UniversalComponentBuilder;

class SpeakerRootComponent: public ClientRootComponent
{
public:
	DECLARE_CLASS (SpeakerRootComponent, ClientRootComponent)

	/** The error code of a lost subscription. */
	static constexpr int32_t kSubscriptionLost = 1003;

	explicit SpeakerRootComponent (const String& deviceType = String (), INetworkManager* network = nullptr,
	                               IFileTransferManager* transfers = nullptr);

	/** The one builder holding the speaker definitions. */
	static UniversalComponentBuilder& definitionsBuilder ();
	/** Loads "tolvadefs.xml" into the builder; false when it cannot be read. */
	static bool loadComponentDefinitions ();
	/** The same from a file path (tests, tools). */
	static bool loadComponentDefinitions (const String& path);
	static bool isJ5DeviceType (const String& type);

	SpeakerComponent* getSpeaker () const { return speaker; }
	int64_t getLastChangeTime () const { return lastChangeTime; }
	/** The EditStamp of the last change of a storable setting from here; 0: none. */
	uint64_t getEditStamp () const { return editStamp; }

	tresult paramChanged (IParameter* param) override;
	/** Code 1003 subscribes again; other codes are ignored. */
	void onConnectionMessage (int32_t code);
	void onMeterEvent (const ZqEventRecord& record) override;

private:
	SpeakerComponent* speaker = nullptr; ///< a child, owned by the child list
	int64_t lastChangeTime = 0;
	uint64_t editStamp = 0;
};
