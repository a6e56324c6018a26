// A speaker's settings stored and restored through the settings filter, and
// copied and pasted through the clipboard, on speakers of the recording
// network manager.

#include "../SpeakerTestSupport.h"
#include "support/Sanitizers.h"

#include "speaker/settings/SpeakerClipboardItem.h"
#include "speaker/settings/SpeakerSettingsFilter.h"

#include "platform/gui/Clipboard.h"
#include "storage/Attributes.h"

#include <gtest/gtest.h>

namespace {

// Moves a speaker's settings through attribute trees and through the clipboard, and checks both
// the parameters that result and what the recording network saw sent. Storing fills a tree whose
// nested lists follow the component path, and restoring applies such a tree to another speaker.
// The tests alter the tree in between, so that restoring meets keys and values that storing would
// not produce. Copy and paste are driven by "Edit" commands, first as a check without effect and
// then for real.
Attributes* nested (const Attributes& attributes, const char* key)
{
	Variant value;
	if (!attributes.getAttribute (value, key))
		return nullptr;
	Object* object = Object::fromUnknown (value.getObject ());
	// A value that is no attribute list gives null just as a missing key does, so callers assert
	// on the result before they go one level down.
	return object && object->canCast (Attributes::classRecord) ? static_cast<Attributes*> (object) : nullptr;
}

double valueOf (UniversalComponent& component, const char* path)
{
	IParameter* param = component.findParameterByPath (String (path));
	EXPECT_NE (param, nullptr) << path;
	// The failure is already recorded above; returning -1.0 lets the test go on without a null
	// dereference.
	return param ? param->getValue ().asFloat () : -1.0;
}

void setValue (UniversalComponent& component, const char* path, double value)
{
	IParameter* param = component.findParameterByPath (String (path));
	// A failed assertion leaves only this helper, and the calling test carries on with the value
	// unset.
	ASSERT_NE (param, nullptr) << path;
	param->setValue (Variant (value), false);
}

class SpeakerSettings: public SpeakerModel
{
protected:
	void TearDown () override
	{
		// The clipboard outlives a test, and the copy and paste test starts by expecting that
		// there is nothing to paste.
		GetClipboard ()->reset ();
		SpeakerModel::TearDown ();
	}
	static CommandMsg edit (const char* name, bool checkOnly = false)
	{
		CommandMsg message;
		message.category = "Edit";
		message.name = name;
		message.checkOnly = checkOnly;
		return message;
	}
};

TEST_F (SpeakerSettings, StoreLeavesOutWhatStaysWithTheDevice)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	AutoPtr<Attributes> stored (new Attributes);
	SpeakerComponent::storeSettings (speaker, *stored);

	EXPECT_TRUE (stored->contains ("remote_peq_on"));
	// The list mixes plain parameters such as "name" with child components such as "output",
	// because a refused component must drop out with its whole subtree.
	for (const char* kept : {"name", "nickname", "grill_led_on", "output", "xover", "firmware"})
		EXPECT_FALSE (stored->contains (kept)) << kept;
	Attributes* line = nested (*stored, "line");
	ASSERT_NE (line, nullptr);
	Attributes* channel = nested (*line, "ch1");
	ASSERT_NE (channel, nullptr);
	Attributes* eq = nested (*channel, "eq");
	ASSERT_NE (eq, nullptr);
	EXPECT_TRUE (eq->contains ("gain2"));
	EXPECT_TRUE (eq->contains ("eqtype1"));
}

TEST_F (SpeakerSettings, RestoreCarriesValuesButNotTheNameAndIgnoresWhatDoesNotMatch)
{
	AutoPtr<SpeakerRootComponent> rootA = makeRoot ("ZeltJ6", 5);
	AutoPtr<SpeakerRootComponent> rootB = makeRoot ("ZeltJ6", 6);
	SpeakerComponent& a = *rootA->getSpeaker ();
	SpeakerComponent& b = *rootB->getSpeaker ();
	setValue (a, "line/ch1/eq/gain2", 4.0);
	setValue (a, "remote_peq_on", 0);
	a.findParameter ("name")->setValue (Variant (String ("Alpha").getObject (), true), false);
	b.findParameter ("name")->setValue (Variant (String ("Beta").getObject (), true), false);

	AutoPtr<Attributes> stored (new Attributes);
	SpeakerComponent::storeSettings (a, *stored);
	// Outside input: unknown keys, values of the wrong kind, a foreign child.
	stored->setAttribute ("no_such_param", Variant (int32_t (7)));
	// Storing already left the name out, so it is put back by hand; otherwise the restore could
	// pass without ever having refused a name.
	stored->setAttribute ("name", Variant (String ("Intruder").getObject (), true), IAttributeList::kShare);
	Attributes* line = nested (*stored, "line");
	ASSERT_NE (line, nullptr);
	line->setAttribute ("ch1x", Variant (1.5));

	// Drops what the setup recorded, so the loop at the end sees only what the restore sent.
	network.sent.clear ();
	SpeakerComponent::restoreSettings (b, *stored);
	EXPECT_DOUBLE_EQ (valueOf (b, "line/ch1/eq/gain2"), 4.0);
	EXPECT_DOUBLE_EQ (valueOf (b, "remote_peq_on"), 0.0);
	String name;
	b.findParameter ("name")->getValue ().toString (name);
	EXPECT_TRUE (name == String ("Beta"));
	for (const RecordingNetwork::Sent& sent : network.sent)
		EXPECT_NE (sent.path, "Speaker/name");
}

TEST_F (SpeakerSettings, CopyThenPasteOnAnUnplacedSpeaker)
{
	AutoPtr<SpeakerRootComponent> rootA = makeRoot ("ZeltJ6", 5);
	AutoPtr<SpeakerRootComponent> rootB = makeRoot ("ZeltJ6", 6);
	SpeakerComponent& a = *rootA->getSpeaker ();
	SpeakerComponent& b = *rootB->getSpeaker ();

	// Nothing to paste yet, and text on the clipboard is no speaker's settings.
	EXPECT_FALSE (b.pasteFromClipboard (edit ("Paste", true)));
	GetClipboard ()->setText (String ("text"));
	EXPECT_FALSE (b.pasteFromClipboard (edit ("Paste")));

	EXPECT_TRUE (a.copyToClipboard (edit ("Copy", true)));
	// The check answers that copying is possible but must not place an item, and the text set
	// earlier does not count as content either.
	EXPECT_EQ (GetClipboard ()->getContent (), nullptr);
	// Set between the check and the real copy, so a pasted -3.0 can only come from the second
	// call.
	setValue (a, "line/ch1/eq/gain2", -3.0);
	EXPECT_TRUE (a.copyToClipboard (edit ("Copy")));
	Object* content = Object::fromUnknown (GetClipboard ()->getContent ());
	ASSERT_NE (content, nullptr);
	EXPECT_TRUE (content->canCast (SpeakerClipboardItem::classRecord));

	EXPECT_TRUE (b.pasteFromClipboard (edit ("Paste", true)));
	// Still the value from before the paste: the check agreed without applying anything.
	EXPECT_DOUBLE_EQ (valueOf (b, "line/ch1/eq/gain2"), 0.0);
	network.sent.clear ();
	EXPECT_TRUE (b.pasteFromClipboard (edit ("Paste")));
	EXPECT_DOUBLE_EQ (valueOf (b, "line/ch1/eq/gain2"), -3.0);
	// One match is enough, since the paste may send other values as well.
	bool sentGain = false;
	for (const RecordingNetwork::Sent& sent : network.values ())
		sentGain |= sent.path == "Speaker/line/ch1/eq/gain2";
	EXPECT_TRUE (sentGain);

	// A speaker placed in a room of the active venue takes no paste.
	services.inAnyRoom.insert (&b);
	// The clipboard still holds the item that was pasted a moment ago, so the refusal comes from
	// the placement alone.
	EXPECT_FALSE (b.pasteFromClipboard (edit ("Paste", true)));
	EXPECT_FALSE (b.pasteFromClipboard (edit ("Paste")));
}

TEST_F (SpeakerSettings, BadStoredTreesAreTakenWhereTheyMatchAndOtherwiseIgnored)
{
	AutoPtr<SpeakerRootComponent> root = makeRoot ("ZeltJ6");
	SpeakerComponent& speaker = *root->getSpeaker ();
	double volumeBefore = valueOf (speaker, "line/ch1/volume");

	AutoPtr<Attributes> stored (new Attributes);
	// Wrong kinds: a text for a number, a number where a child is expected.
	stored->setAttribute ("remote_peq_on", Variant (String ("yes").getObject (), true), IAttributeList::kShare);
	stored->setAttribute ("output", Variant (int32_t (5)));
	// A huge text and a nesting 10,000 deep under an unknown key (1,000 under
	// ThreadSanitizer, whose own stack of calls in progress is smaller).
	std::string huge (1 << 20, 'x');
	// The text has 1 << 20, or 1,048,576, characters and sits under a name the filter refuses, so
	// the length check at the end fails if it gets through.
	stored->setAttribute ("nickname", Variant (String (TextEncoding::kASCII, huge.c_str ()).getObject (), true),
	                      IAttributeList::kShare);
	AutoPtr<Attributes> deepest (new Attributes);
	// Points at the innermost list without owning it; the chain is held from the outermost one.
	Attributes* level = deepest;
	const int depth = TestSupport::kUnderThreadSanitizer ? 1000 : 10000;
	for (int i = 0; i < depth; i++)
	{
		auto* inner = new Attributes;
		// The parent takes over the reference that came with new, so nothing is released here. The
		// lists held by an AutoPtr are shared instead, because the AutoPtr still gives up its own
		// reference.
		level->setAttribute ("n", Variant (inner->asUnknown ()), IAttributeList::kTakeReference);
		level = inner;
	}
	stored->setAttribute ("deep", Variant (deepest->asUnknown ()), IAttributeList::kShare);
	// A known child whose volume is a list.
	AutoPtr<Attributes> line (new Attributes);
	AutoPtr<Attributes> channel (new Attributes);
	AutoPtr<Attributes> list (new Attributes);
	channel->setAttribute ("volume", Variant (list->asUnknown ()), IAttributeList::kShare);
	// A good value beside the bad volume: it must arrive as 3.0, which shows that one mismatch
	// does not stop its neighbours from being restored.
	channel->setAttribute ("pregain1", Variant (3.0));
	line->setAttribute ("ch1", Variant (channel->asUnknown ()), IAttributeList::kShare);
	stored->setAttribute ("line", Variant (line->asUnknown ()), IAttributeList::kShare);

	SpeakerComponent::restoreSettings (speaker, *stored);
	EXPECT_DOUBLE_EQ (valueOf (speaker, "line/ch1/pregain1"), 3.0);
	double volume = valueOf (speaker, "line/ch1/volume");
	// Two outcomes are accepted for the list given as a volume: the old value stays, or the
	// parameter falls back to its default.
	EXPECT_TRUE (volume == volumeBefore ||
	             volume == speaker.findParameterByPath (String ("line/ch1/volume"))->getDefault ().asFloat ());
	String nickname;
	speaker.findParameter ("nickname")->getValue ().toString (nickname);
	EXPECT_LT (nickname.length (), 1000);
}

} // namespace
