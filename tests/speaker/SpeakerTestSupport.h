#pragma once
// The speaker tests' common ground: a network manager that keeps every event
// it is asked to send, the hand-driven system clock, the delivery of deferred
// signals, and a fixture that builds initialized speaker roots.

#include "speaker/KVSpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/ZeltSpeakerComponent.h"

#include "NullNetworkManager.h"
#include "TestSpeakerAppServices.h"

#include "client/UniversalComponentBuilder.h"
#include "core/object/Object.h"
#include "core/values/Variant.h"
#include "devicenet/ZqEvents.h"
#include "params/IParameter.h"
#include "platform/gui/AlertBox.h"
#include "platform/guiapi/IMenuItemState.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

/** Keeps every event it is asked to send. */
class RecordingNetwork: public NullNetworkManager
{
public:
	struct Sent
	{
		uint32_t type;
		std::string path;
		float value;
		std::string bytes;
		uint32_t server = 0;
	};
	std::vector<Sent> sent;
	NullFileTransferManager transfers;

	int32_t sendEvent (const ZqEventRecord* record, bool) override
	{
		Sent s {record->type, {}, 0.f, {}, record->b};
		if (record->type == ParamStringEvent::kType)
		{
			auto* event = static_cast<const ParamStringEvent*> (record);
			s.path = event->path;
			s.bytes = event->text;
		}
		else if (record->type == ParamValueEvent::kType)
		{
			auto* event = static_cast<const ParamValueEvent*> (record);
			s.path = event->path;
			s.value = event->value;
		}
		else if (record->type == JsonMessageEvent::kType)
		{
			auto* blob = static_cast<const BlobEvent*> (record);
			s.bytes.assign (reinterpret_cast<const char*> (blob->data), blob->length);
		}
		sent.push_back (s);
		return 0;
	}

	std::vector<Sent> values () const
	{
		std::vector<Sent> list;
		for (const Sent& s : sent)
			if (s.type == ParamValueEvent::kType)
				list.push_back (s);
		return list;
	}
	int count (uint32_t type) const
	{
		int n = 0;
		for (const Sent& s : sent)
			n += s.type == type;
		return n;
	}
};

int64_t handClock = 1000000;

/** Delivers the deferred "changed" signals, as the GUI loop's pass does. */
void pump ()
{
	while (GetSignalHandler ()->processPending () > 0)
	{}
}

class SpeakerModel: public ::testing::Test
{
protected:
	static void SetUpTestSuite () { ASSERT_TRUE (SpeakerRootComponent::loadComponentDefinitions ()); }
	void SetUp () override
	{
		handClock = 1000000;
		GetSignalHandler ()->setClock ([] { return handClock; });
		AlertTestHooks::reset ();
	}
	void TearDown () override { GetSignalHandler ()->setClock (nullptr); }

	RecordingNetwork network;
	TestSpeakerAppServices services;

	AutoPtr<SpeakerRootComponent> makeRoot (const char* type, uint32_t serverId = 5)
	{
		AutoPtr<SpeakerRootComponent> root (new SpeakerRootComponent (String (type), &network, &network.transfers));
		root->initialize (nullptr);
		if (serverId)
			root->subscribe (serverId);
		pump ();
		return root;
	}
	static CommandMsg command (const char* name, bool checkOnly = false)
	{
		CommandMsg message;
		message.category = "Speaker";
		message.name = name;
		message.checkOnly = checkOnly;
		return message;
	}
};

inline std::string family (SpeakerComponent& speaker)
{
	Variant value;
	EXPECT_TRUE (speaker.getProperty (value, "family"));
	String text (value.getStringObject ());
	char buffer[16] = {};
	text.toASCII (buffer, sizeof (buffer));
	return buffer;
}

/** A meter event of 8-bit values in one group per entry of groups. */
inline MeterBytesEvent bytesEvent (const char* meterId, std::vector<MeterGroup> groups, std::vector<uint8_t> values,
                                   int valueCount = -1)
{
	MeterBytesEvent event {};
	event.type = MeterBytesEvent::kType;
	event.size = sizeof (event);
	event.meterId = uint32_t (uint8_t (meterId[0])) << 24 | uint32_t (uint8_t (meterId[1])) << 16 |
	                uint32_t (uint8_t (meterId[2])) << 8 | uint32_t (uint8_t (meterId[3]));
	event.valueCount = uint16_t (valueCount < 0 ? int (values.size ()) : valueCount);
	event.groupCount = uint8_t (groups.size ());
	for (size_t g = 0; g < groups.size () && g < size_t (MeterBytesEvent::kMaxGroups); g++)
		event.groups[g] = groups[g];
	for (size_t i = 0; i < values.size () && i < size_t (MeterBytesEvent::kMaxValues); i++)
		event.values[i] = values[i];
	return event;
}

} // namespace
