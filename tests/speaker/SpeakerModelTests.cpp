// The speaker model on a network manager that records what it is given: the
// root chosen by device type, the speaker's bindings, commands, elastic
// volume, thermal state and meters, with the system clock driven by hand.

#include "SpeakerTestSupport.h"

#include "AllocationCounter.h"

#include "speaker/SpeakerLinkManager.h"

#include <gtest/gtest.h>

// Each table row builds a fresh root from a type string and checks which speaker class and which
// input template came out of it. The two class checks are opposites, so a speaker that cast to
// both or to neither would fail.
TEST_F (SpeakerModel, TheDeviceTypeChoosesTheSpeakerClassAndTemplate)
{
	struct Case
	{
		const char* type;
		bool kv;
		bool j6;
	};
	// The rows pin how strict the match is. "kv2" and "XKV" are not KV, so case and position both
	// count. "KVJ5" is KV, so the KV match wins over the J5 one. A name that matches neither, such
	// as "j5", gets the J6 form.
	for (Case test :
	     {Case {"ZeltJ5", false, false}, Case {"ZeltJ6", false, true}, Case {"", false, true}, Case {"j5", false, true},
	      Case {"KV2", true, false}, Case {"kv2", false, true}, Case {"XKV", false, true}, Case {"KVJ5", true, false}})
	{
		AutoPtr<SpeakerRootComponent> root = makeRoot (test.type, 0);
		SpeakerComponent* speaker = root->getSpeaker ();
		// ASSERT rather than EXPECT, because the lines below dereference the speaker and a null
		// one has to end the test here.
		ASSERT_NE (speaker, nullptr) << test.type;
		EXPECT_EQ (speaker->canCast (KVSpeakerComponent::classRecord), test.kv) << test.type;
		EXPECT_EQ (speaker->canCast (ZeltSpeakerComponent::classRecord), !test.kv) << test.type;
		EXPECT_EQ (family (*speaker), test.kv ? "KV" : "WQ") << test.type;
		EXPECT_NE (speaker->getVolumeParam (), nullptr) << test.type;
		// Only the J6 input carries the graphic EQ.
		ObjectNode* input = speaker->getInputChannel ();
		ASSERT_NE (input, nullptr) << test.type;
		EXPECT_EQ (input->findChild (String ("geq")) != nullptr, test.j6) << test.type;
		EXPECT_STREQ (root->getClientOptions ().str (), "levl redu") << test.type;
	}
}

TEST_F (SpeakerModel, EverySubscribeAsksForTheMeterStreamsAndOnlyALostSubscriptionRenewsIt)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("KV2");
	// Building the root has already sent one JSON message, so the counts below start from 1. The
	// ASSERT also guards the back () call on the next line.
	ASSERT_EQ (network.count (JsonMessageEvent::kType), 1);
	EXPECT_NE (network.sent.back ().bytes.find ("levl redu"), std::string::npos);
	// None of these codes may send anything, so the count has to stay at 1 after all three.
	for (int32_t code : {1004, 1005, 0})
		root->onConnectionMessage (code);
	EXPECT_EQ (network.count (JsonMessageEvent::kType), 1);
	// Of the codes tried, 1003 is the one that subscribes again, which takes the count from 1 to
	// 2.
	root->onConnectionMessage (1003);
	ASSERT_EQ (network.count (JsonMessageEvent::kType), 2);
	EXPECT_NE (network.sent.back ().bytes.find ("Subscribe"), std::string::npos);
}

TEST_F (SpeakerModel, StepsRoundToTheNearestStepThenMoveOne)
{
	struct Case
	{
		float value, unit;
		bool up;
		float expected;
	};
	// Worked through: 2.34 in steps of 0.1 rounds to 23 steps, and one up gives 24, or 2.4. 2.36
	// rounds to 24 first and so ends at 2.5. The half step -0.05 rounds away from zero to -0.1,
	// and one up gives 0. Stepping without rounding first would give 2.44 for the first row.
	for (Case test :
	     {Case {2.34f, 0.1f, true, 2.4f}, Case {2.36f, 0.1f, true, 2.5f}, Case {-2.34f, 0.1f, false, -2.4f},
	      Case {0.04f, 0.1f, true, 0.1f}, Case {0.04f, 0.1f, false, -0.1f}, Case {-0.05f, 0.1f, true, 0.f},
	      Case {-3.f, 0.1f, true, -2.9f}, Case {1.234f, 0.01f, true, 1.24f}, Case {-6.f, 0.01f, false, -6.01f}})
		EXPECT_NEAR (SpeakerComponent::stepValue (test.value, test.unit, test.up), test.expected, 1e-5)
			<< test.value << (test.up ? " up" : " down");
}

TEST_F (SpeakerModel, VolumeCommandsSendTheSteppedValueAndUnity)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* volume = speaker.getVolumeParam ();
	ASSERT_NE (volume, nullptr);
	// 2.34 lies off the 0.1 grid on purpose: the command has to round it to 2.3 and then step to
	// 2.4, so a plain addition would be caught.
	volume->setValue (Variant (2.34), false);
	// Drops whatever the setup sent, so that only traffic from the commands is examined.
	network.sent.clear ();
	EXPECT_TRUE (speaker.interpretCommand (command ("Increase Volume")));
	EXPECT_NEAR (volume->getValue ().asFloat (), 2.4, 1e-5);
	EXPECT_TRUE (speaker.interpretCommand (command ("Volume Unity")));
	EXPECT_NEAR (volume->getValue ().asFloat (), 0.0, 1e-9);
	std::vector<RecordingNetwork::Sent> values = network.values ();
	ASSERT_GE (values.size (), 2u);
	EXPECT_NE (values.back ().path.find ("line/ch1/volume"), std::string::npos) << values.back ().path;
	// The network carries the normalized position of the volume and not its value in the
	// parameter's own unit, so the sent number is compared with getNormalized ().
	EXPECT_NEAR (values.back ().value, volume->getNormalized (), 1e-6);
}

TEST_F (SpeakerModel, MuteTogglesAndShowsItsStateWhenAskedOnly)
{
	// A minimal menu item that remembers the check mark it is given, so the test can see what the
	// speaker reports to the invoker of a command.
	struct Item: Object,
				 IMenuItemState
	{
		Variant checked;
		tresult queryInterface (UIDRef iid, void** object) override
		{
			return queryInterfaceOf<Object, IMenuItemState> (this, iid, object);
		}
		// Both calls go to Object, so references taken through the menu interface and through
		// Object share one count.
		int32_t retain () override { return Object::retain (); }
		int32_t release () override { return Object::release (); }
		void setItemProperty (int32_t property, const Variant& value) override
		{
			if (property == kCheckMark)
				checked = value;
		}
	};
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ5");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* mute = speaker.getInputMuteParam ();
	ASSERT_NE (mute, nullptr);
	EXPECT_EQ (mute->getTag (), 3u);
	EXPECT_TRUE (speaker.interpretCommand (command ("Mute Speaker")));
	EXPECT_EQ (mute->getValue ().asInt (), 1);
	AutoPtr<Item> item (new Item);
	// The second argument turns the command into a question: the speaker fills in the invoker's
	// state but must neither toggle nor send.
	CommandMsg asked = command ("Mute Speaker", true);
	asked.invoker = item;
	// Taken after the first toggle, so the comparison below covers the question alone.
	size_t before = network.sent.size ();
	EXPECT_TRUE (speaker.interpretCommand (asked));
	EXPECT_EQ (item->checked.asInt (), 1);
	EXPECT_EQ (network.sent.size (), before);
	// This second real toggle has to end at 0. Had the question above flipped the mute as well, it
	// would end at 1.
	EXPECT_TRUE (speaker.interpretCommand (command ("Mute Speaker")));
	EXPECT_EQ (mute->getValue ().asInt (), 0);
}

TEST_F (SpeakerModel, FactoryResetAsksFirstAndOnlyConsentSendsTheTrigger)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* trigger = speaker.getParameterByTag (44);
	ASSERT_NE (trigger, nullptr);

	// In its asking form the command is accepted, yet no alert may run, since a menu merely
	// checking the item must not open a dialog.
	EXPECT_TRUE (speaker.interpretCommand (command ("Factory Reset", true)));
	EXPECT_TRUE (AlertTestHooks::getRuns ().empty ());

	// The answer has to be queued before the command, because the alert runs inside
	// interpretCommand. Answer 1 declines, so the trigger stays at 0; answer 0 further down
	// consents.
	AlertTestHooks::queueAnswer (1);
	EXPECT_TRUE (speaker.interpretCommand (command ("Factory Reset")));
	EXPECT_EQ (trigger->getValue ().asInt (), 0);
	ASSERT_EQ (AlertTestHooks::getRuns ().size (), 1u);
	EXPECT_EQ (AlertTestHooks::getRuns ()[0].text,
	           "This will reset the speaker to its default settings.\nAre you sure you want to do this?");

	AlertTestHooks::queueAnswer (0);
	network.sent.clear ();
	EXPECT_TRUE (speaker.interpretCommand (command ("Factory Reset")));
	std::vector<RecordingNetwork::Sent> values = network.values ();
	// Exactly one value may go out. Because the list was cleared after the refusal, it can only
	// come from the consented reset.
	ASSERT_EQ (values.size (), 1u);
	EXPECT_NE (values[0].path.find ("factory_reset"), std::string::npos);
	EXPECT_FLOAT_EQ (values[0].value, 1.f);
}

TEST_F (SpeakerModel, ResetEqSendsOnlyTheValuesThatDifferFromTheirDefaults)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	UniversalComponent* eq = speaker.getEqComponent ();
	ASSERT_NE (eq, nullptr);
	IParameter* gain = eq->findParameter ("gain2");
	IParameter* peq = speaker.findParameter ("remote_peq_on");
	ASSERT_TRUE (gain && peq);
	// Both parameters are moved off their defaults before the list is cleared, so the two values
	// expected below come from the reset itself.
	gain->setValue (Variant (3.0), false);
	peq->setValue (Variant (int32_t (0)), false);
	network.sent.clear ();
	EXPECT_TRUE (speaker.interpretCommand (command ("Reset EQ")));
	std::vector<RecordingNetwork::Sent> values = network.values ();
	ASSERT_EQ (values.size (), 2u);
	// The order is part of the check: the speaker's own switch goes out before the gain inside the
	// EQ component.
	EXPECT_EQ (values[0].path, "Speaker/remote_peq_on");
	EXPECT_EQ (values[1].path, "Speaker/line/ch1/eq/gain2");
}

TEST_F (SpeakerModel, ElasticVolumeReachesBeyondTheVolumeRange)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* volume = speaker.getVolumeParam ();
	IParameter* elastic = speaker.getElasticParam ();
	ASSERT_TRUE (volume && elastic);
	float low = volume->getMin ().asFloat32 ();
	float high = volume->getMax ().asFloat32 ();
	// The elastic range adds one full volume span on each side. A volume of -60 to 10, for
	// example, spans 70, so elastic would run from -130 to 80.
	EXPECT_FLOAT_EQ (elastic->getMin ().asFloat32 (), low - (high - low));
	EXPECT_FLOAT_EQ (elastic->getMax ().asFloat32 (), high + (high - low));

	// Ten above the top: the volume stops at its maximum while elastic keeps the excess. The
	// volume's own change must not pull elastic back to the limit.
	elastic->setValue (Variant (double (high + 10.f)), true);
	pump ();
	EXPECT_FLOAT_EQ (volume->getValue ().asFloat32 (), high);
	EXPECT_FLOAT_EQ (elastic->getValue ().asFloat32 (), high + 10.f);
	// The volume really moved here, so the change time is the current hand clock.
	EXPECT_EQ (root->getLastChangeTime (), handClock);

	// "elastic" itself is not sent and leaves the change time alone.
	handClock += 500;
	elastic->setValue (Variant (double (high + 20.f)), true);
	pump ();
	EXPECT_FLOAT_EQ (volume->getValue ().asFloat32 (), high);
	EXPECT_FLOAT_EQ (elastic->getValue ().asFloat32 (), high + 20.f);
	EXPECT_EQ (root->getLastChangeTime (), handClock - 500);
	// Solo does count as a change, which shows that the time stood still above because of elastic
	// and not because it had stopped updating.
	speaker.getSoloParam ()->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (root->getLastChangeTime (), handClock);
}

TEST_F (SpeakerModel, ThermalStateFollowsTheSourceStrictlyAbove)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* source = speaker.getParameterByTag (24);
	ASSERT_NE (source, nullptr);
	// The limits are 64 and 70, and each belongs to the lower state: 64 still gives 0 and 70 still
	// gives 0.5. The last pair drops from 70.5 straight to 20, and the state must return to 0 at
	// once, without passing through 0.5.
	for (auto [t, state] : {std::pair {64.f, 0.f}, {64.5f, 0.5f}, {70.f, 0.5f}, {70.5f, 1.f}, {20.f, 0.f}})
	{
		source->setValue (Variant (double (t)), true);
		EXPECT_FLOAT_EQ (speaker.getThermalStateParam ()->getValue ().asFloat32 (), state) << t;
	}
}

TEST_F (SpeakerModel, MainLevelDrivesTheMeterToItsTopAndItFallsAfterTheStreamStops)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	// "peakrms" may change before any view made a model.
	speaker.findParameter ("peakrms")->setValue (Variant (int32_t (0)), true);
	// Twenty frames of 50 ms make one second of full-scale input on the hand clock. Each event
	// comes before its idle pass, since the pass is what moves the meter parameter.
	for (int frame = 0; frame < 20; frame++)
	{
		MeterBytesEvent event = bytesEvent ("levl", {{0, 0, 1}}, {255});
		root->onMeterEvent (event);
		handClock += 50;
		speaker.onIdle ();
	}
	EXPECT_NEAR (speaker.getMeterParam ()->getValue ().asFloat (), 1.0, 1e-4);
	int64_t stopped = handClock;
	// The 5000 ms bound ends the loop if the meter never reaches zero, so the test then fails on
	// the time below instead of hanging.
	while (speaker.getMeterParam ()->getValue ().asFloat () > 0. && handClock - stopped < 5000)
	{
		handClock += 10;
		speaker.onIdle ();
	}
	// The clock moves in 10 ms steps, and a fall of 950 to 1250 ms is accepted.
	EXPECT_NEAR (double (handClock - stopped), 1100., 150.);
}

TEST_F (SpeakerModel, ShortValuesActAsBytesAndOutputLevelsGoInOrder)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	ASSERT_GE (speaker.getOutputCount (), 2);
	// Filled by hand because bytesEvent only builds the byte form; the id is borrowed from an
	// empty byte event so both forms name the same meter.
	MeterShortsEvent shorts {};
	shorts.type = MeterShortsEvent::kType;
	shorts.size = sizeof (shorts);
	shorts.meterId = bytesEvent ("levl", {}, {}).meterId;
	shorts.valueCount = 1;
	shorts.groupCount = 1;
	shorts.groups[0] = {0, 0, 1};
	// The full 16-bit value has to give the same 1.0 as the byte 255. The clock is not advanced,
	// so a rise must show in a single idle pass.
	shorts.values[0] = 65535;
	root->onMeterEvent (shorts);
	speaker.onIdle ();
	EXPECT_NEAR (speaker.getMeterParam ()->getValue ().asFloat (), 1.0, 1e-4);

	// With four outputs, values 0..3 feed C[0..3] and 4..7 D[0..3].
	int32_t outputs = speaker.getOutputCount ();
	for (int32_t i = 0; i < outputs; i++)
		speaker.getOutputMeterModel (i, true);
	std::vector<uint8_t> values;
	// With four outputs the bytes run 40, 60 and on to 180, strictly rising, so any two levels
	// that swap places break the comparison below. The cast leaves room for five outputs at most:
	// with six, the last entry would be 260 and wrap to 4.
	for (int32_t i = 0; i < 2 * outputs; i++)
		values.push_back (uint8_t (40 + 20 * i));
	MeterBytesEvent event = bytesEvent ("levl", {{4, 0, uint16_t (values.size ())}}, values);
	root->onMeterEvent (event);
	float last = -1.f;
	for (int32_t half = 0; half < 2; half++)
		for (int32_t o = 0; o < outputs; o++)
		{
			float level = speaker.getOutputLevelBallistics (o, half).getLevel ();
			EXPECT_GT (level, last) << o << " " << half;
			last = level;
		}
}

TEST_F (SpeakerModel, TheIdlePassTellsTheMeterViewsOfNewLevelsOnly)
{
	struct Views final: IMeterModelListener
	{
		std::vector<int32_t> reasons;
		void meterModelChanged (int32_t reason) override { reasons.push_back (reason); }
	};
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	MeterDisplayModel* main = speaker.getMainMeterModel (true);
	MeterDisplayModel* output = speaker.getOutputMeterModel (0, true);
	Views views;
	main->addListener (&views);
	output->addListener (&views);
	// A first pass delivers whatever creating the models left pending, and the list is then
	// cleared, so only the new reading is counted.
	speaker.onIdle ();
	views.reasons.clear ();

	// The ballistics set the meters from the readings; the next pass tells.
	MeterBytesEvent event = bytesEvent ("levl", {{0, 0, 1}, {4, 0, 1}}, {200, 200});
	root->onMeterEvent (event);
	speaker.onIdle ();
	// One listener sits on both models, so two entries mean one notice from each.
	EXPECT_EQ (views.reasons, (std::vector<int32_t> {0, 0}));
	// Nothing moved: nobody is told.
	views.reasons.clear ();
	// The clock has not moved since the last pass, so the meters have not begun to fall and there
	// is no new level to report.
	speaker.onIdle ();
	EXPECT_TRUE (views.reasons.empty ());
	// The listener lives on the stack and is destroyed before the root, so it has to be taken off
	// while the models still exist.
	main->removeListener (&views);
	output->removeListener (&views);
}

TEST_F (SpeakerModel, KVReductionHoldsTheOutputParameterAtItsLevel)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("KV2");
	SpeakerComponent& speaker = *root->getSpeaker ();
	Component* output = speaker.getOutputChannel (0);
	ASSERT_NE (output, nullptr);
	IParameter* target = output->getParameterByTag (11);
	ASSERT_NE (target, nullptr);
	MeterBytesEvent event = bytesEvent ("redu", {{4, 0, 1}}, {64});
	root->onMeterEvent (event);
	// 64/255 is about 0.251, which is close to -12 dB. The expected position is the distance of
	// -12 from the minimum divided by the whole range.
	EXPECT_NEAR (SpeakerComponent::paramPosition (*target, SpeakerComponent::levelToDb (64.f / 255.f)),
	             (-12.0 - target->getMin ().asFloat ()) / (target->getMax ().asFloat () - target->getMin ().asFloat ()),
	             0.01);
	// No idle pass has run, so the reduction must reach this parameter directly from the meter
	// event.
	EXPECT_NEAR (target->getValue ().asFloat (), -12.0, 0.1);
}

TEST_F (SpeakerModel, MeterLevelsAndPositionsAtTheirEdges)
{
	EXPECT_FLOAT_EQ (SpeakerComponent::levelToDb (1.f), 0.f);
	// Silence has no finite level in dB, so the conversion stops at a floor of -144.
	EXPECT_FLOAT_EQ (SpeakerComponent::levelToDb (0.f), -144.f);
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	IParameter* flat = root->getSpeaker ()->getThermalStateParam ();
	// Equal limits leave a span of zero; the position must then be 0 and not the result of a
	// division by zero.
	flat->setMin (Variant (1.0));
	flat->setMax (Variant (1.0));
	EXPECT_EQ (SpeakerComponent::paramPosition (*flat, -3.f), 0.f);
}

TEST_F (SpeakerModel, BadMeterEventsAreBoundedAndHarmless)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	std::vector<MeterGroup> many;
	// Groups cycle through 0 to 11, with second fields up to 1778 and 300 values each, far more
	// than the 1024 values supplied below.
	for (int g = 0; g < 255; g++)
		many.push_back ({uint16_t (g % 12), uint16_t (g * 7), uint16_t (300)});
	std::vector<uint8_t> values (1024, 200);
	for (const char* id : {"levl", "redu", "cred", "lred", "xxxx"})
	{
		MeterBytesEvent event = bytesEvent (id, many, values, 2000);
		event.groupCount = 255;
		root->onMeterEvent (event);
		// A record that claims more than it holds.
		event.size = 64;
		root->onMeterEvent (event);
	}
	// A thousand readings arrive without an idle pass between them, so whatever is kept for the
	// next pass must not grow past its room. The byte wraps after 255, which covers every level.
	for (int i = 0; i < 1000; i++)
	{
		MeterBytesEvent event = bytesEvent ("levl", {{0, 0, 1}}, {uint8_t (i)});
		root->onMeterEvent (event);
	}
	speaker.onIdle ();
	// No particular level is expected; the test passes when all the calls have returned.
	SUCCEED ();
}

TEST_F (SpeakerModel, ThousandsOfMeterEventsBetweenIdlePassesTakeNoMemory)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	// Built ahead of time so that the memory the events themselves take is not counted.
	std::vector<MeterBytesEvent> events;
	for (int i = 0; i < 1000; i++)
		events.push_back (bytesEvent (i % 2 ? "levl" : "cred", {{0, 0, 6}}, {uint8_t (i), 1, 2, 3, 4, 5}));
	auto burst = [&] {
		for (const MeterBytesEvent& event : events)
			root->onMeterEvent (event);
		handClock += 50;
		speaker.onIdle ();
	};
	// A warm-up burst outside the counted scope, so that memory taken once at first use does not
	// count against the five bursts that follow.
	burst ();
	AllocationCounter::Scope counter;
	for (int pass = 0; pass < 5; pass++)
		burst ();
	if (AllocationCounter::isAvailable ())
	{
		EXPECT_EQ (counter.count (), 0);
	}
	// Shows that the counted bursts did real work: a speaker that dropped the events would also
	// allocate nothing.
	EXPECT_GT (speaker.getMeterParam ()->getValue ().asFloat (), 0.);
}

TEST_F (SpeakerModel, ZeltPropertiesAndViews)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	IParameter* identity = speaker.findParameter ("id");
	ASSERT_NE (identity, nullptr);
	struct Case
	{
		const char* id;
		int valid;
	};
	for (Case test : {Case {"00:00:00:01", 0}, Case {"01:00:00:00:00:00", 1}, Case {"", 1}})
	{
		identity->fromString (String (test.id), false);
		Variant value;
		ASSERT_TRUE (speaker.getProperty (value, "validPersistentID"));
		EXPECT_EQ (value.asInt (), test.valid) << test.id;
	}
	Rect bounds;
	// createView hands over a reference, so the helper releases the view and reports only whether
	// there was one.
	auto made = [&] (const char* name) {
		IUnknown* view = speaker.createView (name, Variant (), bounds);
		if (view)
			view->release ();
		return view != nullptr;
	};
	// Passing false looks a model up without creating it, so null here means that no view has
	// needed one yet. The model made for a view stays with the speaker after that view is
	// released.
	EXPECT_EQ (speaker.getMainMeterModel (false), nullptr);
	EXPECT_TRUE (made ("MeterDisplay"));
	EXPECT_NE (speaker.getMainMeterModel (false), nullptr);
	EXPECT_TRUE (made ("MeterDisplay2"));
	// The number in a view name counts from one, so "MeterDisplay2" makes the model of output 1
	// and leaves output 2 without any.
	EXPECT_NE (speaker.getOutputMeterModel (1, false), nullptr);
	EXPECT_EQ (speaker.getOutputMeterModel (2, false), nullptr);
	EXPECT_FALSE (made ("MeterDisplayX"));
}

TEST_F (SpeakerModel, CompressorReductionFeedsTheFirstFourOutputsOnly)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	ASSERT_EQ (speaker.getOutputCount (), 4);
	// Six readings for four outputs: the first four go to the B ballistics, the A ones stay idle,
	// and the two left over have no output to go to.
	MeterBytesEvent event = bytesEvent ("cred", {{0, 0, 6}}, {128, 128, 128, 128, 128, 128});
	root->onMeterEvent (event);
	for (int32_t o = 0; o < 4; o++)
	{
		EXPECT_NE (speaker.getOutputBallisticsB (o).getState (), MeterBallistics::kIdle) << o;
		EXPECT_EQ (speaker.getOutputBallisticsA (o).getState (), MeterBallistics::kIdle) << o;
	}
}

TEST_F (SpeakerModel, PeakOrRmsSwitchesTheDeviceAndOutputModelsOnly)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	MeterDisplayModel* main = speaker.getMainMeterModel (true);
	MeterDisplayModel* dev = speaker.getDevMeterModel (true);
	MeterDisplayModel* output = speaker.getOutputMeterModel (0, true);
	uint32_t mainOptions = main->getOptions ();
	// Captured before any switch; the last line of the test expects setting "peakrms" back to 1 to
	// restore exactly these options.
	uint32_t rms = dev->getOptions ();
	speaker.findParameter ("peakrms")->setValue (Variant (int32_t (0)), true);
	EXPECT_NE (dev->getOptions (), rms);
	EXPECT_EQ (output->getOptions (), dev->getOptions ());
	EXPECT_EQ (main->getOptions (), mainOptions);
	speaker.findParameter ("peakrms")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (dev->getOptions (), rms);
}

TEST_F (SpeakerModel, AClonedSpeakerCopiesItsTreeSharesItsFieldsAndOutlivesTheOriginal)
{
	for (const char* type : {"ZeltJ6", "KV2"})
	{
		AutoPtr<SpeakerRootComponent> root = makeRoot (type);
		SpeakerComponent& original = *root->getSpeaker ();
		// Not every speaker type has to have this parameter, so the step is skipped where it is
		// absent.
		if (IParameter* ctrl = original.findParameter ("ctrl_id"))
			ctrl->fromString (String ("X"), false);
		original.getVolumeParam ()->setValue (Variant (-7.0), false);
		// The model has to exist before cloning; otherwise the sharing check below would merely
		// compare two nulls.
		ASSERT_NE (original.getMainMeterModel (true), nullptr);
		AutoPtr<Object> copy (original.clone ());
		ASSERT_NE (copy, nullptr) << type;
		EXPECT_TRUE (copy->isClass (original.getClassRecord ())) << type;
		auto& speaker = static_cast<SpeakerComponent&> (*copy);
		ASSERT_NE (speaker.getOutputChannel (0), nullptr);
		// The tree is copied, so the output channels are different objects, while the volume
		// parameter and the meter model are the very same ones.
		EXPECT_NE (speaker.getOutputChannel (0), original.getOutputChannel (0));
		EXPECT_EQ (speaker.getVolumeParam (), original.getVolumeParam ());
		EXPECT_EQ (speaker.getMainMeterModel (false), original.getMainMeterModel (false));
		EXPECT_EQ (speaker.getOutputCount (), original.getOutputCount ());
		EXPECT_EQ (family (speaker), family (original));
		if (speaker.findParameter ("ctrl_id"))
		{
			EXPECT_TRUE (speaker.getCtrlID () == String ("X"));
			// The copy carries the id "X" but must not have joined a link group by being cloned.
			EXPECT_EQ (SpeakerLinkManager::instance ().getGroupSize (&speaker), 0);
		}

		// The original goes first; the copy still reads and ages its meters.
		root = nullptr;
		handClock += 100;
		speaker.onIdle ();
		EXPECT_FLOAT_EQ (speaker.getVolumeParam ()->getValue ().asFloat32 (), -7.f) << type;
	}
}
