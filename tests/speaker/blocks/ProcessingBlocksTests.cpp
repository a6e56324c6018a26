#include "speaker/blocks/GEQComponent.h"
#include "speaker/blocks/InputComponent.h"
#include "speaker/blocks/OutputComponent.h"

#include "TestSpeakerAppServices.h"

#include "app/ClipboardItem.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/Clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/** Counts the messages of one id that reach it. */
class Listener: public Object
{
public:
	explicit Listener (const char* id)
	: id (id)
	{}
	void notify (ISubject*, IMessage& message) override
	{
		if (messageIdEquals (message, id))
			count++;
	}
	const char* id;
	int count = 0;
};

} // namespace

TEST (GEQComponent, BandParametersSignalBandsChanged)
{
	AutoPtr<GEQComponent> geq (new GEQComponent ("geq"));
	struct Case
	{
		uint32_t tag;
		bool signals;
	} cases[] = {{0, true}, {15, true}, {30, true}, {31, false}, {uint32_t (-1), false}};
	for (const Case& c : cases)
		geq->getParams ().addFloat (MutableCString ("band").append (std::to_string (c.tag).c_str ()), c.tag, -12., 12.);
	ASSERT_EQ (geq->initialize (nullptr), kResultOk);
	AutoPtr<Listener> listener (new Listener ("bandsChanged"));
	addObserverTo (geq->asUnknown (), listener->asObserver ());
	for (const Case& c : cases)
	{
		const int before = listener->count;
		geq->getBandParam (c.tag)->setValue (Variant (3.), true);
		EXPECT_EQ (listener->count, before + (c.signals ? 1 : 0)) << int32_t (c.tag);
	}
	Message other ("somethingElse");
	geq->notify (nullptr, other);
	EXPECT_EQ (listener->count, 3);
	removeObserverFrom (geq->asUnknown (), listener->asObserver ());
	geq->terminate ();
}

TEST (InputComponent, OnlyAUsersUnmuteInAnActiveRoomEndsItsSolo)
{
	TestSpeakerAppServices services;
	AutoPtr<InputComponent> input (new InputComponent ("ch1"));
	IParameter* mute = input->getParams ().addInteger (0, 1, "mute", InputComponent::kMuteTag);
	IParameter* other = input->getParams ().addInteger (0, 1, "polarity", 4);
	struct Case
	{
		bool room;
		IParameter* param;
		int32_t value;
		bool userEdit;
		bool ends;
	} cases[] = {
		{true, mute, 0, true, true},   // the user unmutes in the soloed room
		{true, mute, 0, false, false}, // the same value from the device
		{true, mute, 1, true, false},  // a mute
		{false, mute, 0, true, false}, // no active room
		{true, other, 0, true, false}, // another parameter
	};
	for (const Case& c : cases)
	{
		services.log.clear ();
		services.activeRoom = c.room;
		c.param->setValue (Variant (1 - c.value), false);
		c.param->setFlag (IParameter::kClientEdit, c.userEdit);
		c.param->setValue (Variant (c.value), true);
		const std::vector<std::string> expected =
			c.ends ? std::vector<std::string> {"clearSolo", "resetMuteAll"} : std::vector<std::string> {};
		EXPECT_EQ (services.log, expected) << "room " << c.room << " value " << c.value << " edit " << c.userEdit;
	}
}

TEST (OutputComponent, CopyAndPasteCarryTheBlockState)
{
	IClipboard* clipboard = GetClipboard ();
	clipboard->reset ();
	auto make = [] (double gain, int32_t polarity) {
		AutoPtr<OutputComponent> output (new OutputComponent ("ch"));
		IParameter* g = output->getParams ().addFloat ("gain", 7, -60., 12.);
		IParameter* p = output->getParams ().addInteger (0, 1, "polarity", 8);
		g->setFlag (IParameter::kStorable, true);
		p->setFlag (IParameter::kStorable, true);
		g->setValue (Variant (gain), false);
		p->setValue (Variant (polarity), false);
		return output;
	};
	AutoPtr<OutputComponent> first = make (-6., 1);
	AutoPtr<OutputComponent> second = make (3., 0);
	EXPECT_TRUE (first->findParameter ("pregainAlias")->hasFlag (IParameter::kStorable));

	// A paste with nothing on the clipboard, or with plain text, does nothing.
	EXPECT_EQ (second->pasteFromClipboard (), 0);
	clipboard->setText ("text");
	second->findParameter ("devPresetPaste")->setValue (Variant (int32_t (1)), true);
	EXPECT_EQ (second->findParameter ("gain")->getValue ().asFloat (), 3.);

	first->findParameter ("devPresetCopy")->setValue (Variant (int32_t (1)), true);
	ASSERT_NE (unknownCast<ClipboardItem> (clipboard->getContent ()), nullptr);
	second->findParameter ("devPresetPaste")->setValue (Variant (int32_t (0)), true);
	EXPECT_EQ (second->findParameter ("gain")->getValue ().asFloat (), -6.);
	EXPECT_EQ (second->findParameter ("polarity")->getValue ().asInt (), 1);
	clipboard->reset ();
}
