// What a device sends, applied to its mirrored tree: parameter events and the
// user's edits they must spare, synchronization of values, states, lists,
// ranges and replaced components, device menus and held values.

#include "ManagerTestSupport.h"
#include "NetworkListHarness.h"

#include "client/ClientConnection.h"
#include "client/MessageAttributes.h"

#include "core/object/Message.h"
#include "devicenet/ZqEvents.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/gui/DeviceMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using namespace NetworkListTest;

namespace {

// A String with no bytes to show gives a null pointer, which std::string must not be built from,
// so it becomes an empty string. The result owns its text, because bytes is gone when the function
// returns.
std::string utf8 (const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	return bytes.str () ? bytes.str () : "";
}

/** Records what the root reports. */
class Root: public TestRoot
{
public:
	using TestRoot::TestRoot;
	// One entry for each replaced component: its path, a space, and the class id as text, as in
	// "block {0000...}".
	std::vector<std::string> replaced;
	// One entry for each reported transfer, in call order: the path followed by " out" for a value
	// sent or " in" for one received.
	std::vector<std::string> transferred;
	void onComponentReplaced (const String& path, const String& classId) override
	{
		replaced.push_back (utf8 (path) + " " + utf8 (classId));
	}
	void onParamTransferred (const String& path, IParameter*, bool outgoing) override
	{
		transferred.push_back (utf8 (path) + (outgoing ? " out" : " in"));
	}
};

/** A device tree: the root's "volume" (float -80..10), "mute" (toggle), "name" (string),
    "mode" (mutable list) and "gain" (mutable float); child "eq" with "freq";
    mutable child "block" with "level". All mirrored. */
struct Tree
{
	// Members are built in this order and destroyed in reverse. The root is constructed with
	// node's manager, so node has to stay above it.
	ManualClock clock;
	ManagerTest::Node node {"incoming"};
	AutoPtr<Root> root {new Root (node.manager, node.manager.getFileTransferManager ())};
	// Plain pointers into the tree, not retained here: they are good only while the tree keeps
	// these parameters.
	IParameter* volume = nullptr;
	IParameter* mute = nullptr;
	IParameter* name = nullptr;
	IParameter* mode = nullptr;
	IParameter* gain = nullptr;
	IParameter* freq = nullptr;
	// Not retained either. Once a message has replaced the component, nothing here keeps the old
	// one alive, so don't follow this pointer afterwards.
	RemoteComponent* block = nullptr;

	Tree ()
	{
		ParamContainer& params = root->getParams ();
		volume = params.addFloat ("volume", 1, -80., 10.);
		mute = params.addParam ("mute", 2);
		name = params.addString ("name", 3);
		mode = params.addList ("mode", 4);
		gain = params.addFloat ("gain", 5, 0., 1.);
		// writeSynchronize leaves out parameters without this flag, so the round trip between two
		// trees depends on it.
		for (IParameter* p : {volume, mute, name, mode, gain})
			p->setFlag (IParameter::kPublic, true);
		// The synchronization tests fill the item list of "mode" and the range of "gain". "volume"
		// is not flagged here and still takes the range of a ParamRangeEvent.
		mode->setFlag (IParameter::kMutable, true);
		gain->setFlag (IParameter::kMutable, true);
		auto* eq = new RemoteComponent (String ("eq"));
		freq = eq->getParams ().addFloat ("freq", 1, 20., 20000.);
		freq->setFlag (IParameter::kPublic, true);
		root->addComponent (eq);
		block = new RemoteComponent (String ("block"));
		// Lets a message with another class id put a new component in this one's place.
		block->setFlags (UniversalComponent::kMutable);
		block->getParams ().addFloat ("level", 1, 0., 1.)->setFlag (IParameter::kPublic, true);
		root->addComponent (block);
	}
	// The body runs before any member is destroyed, so the root unsubscribes while its node still
	// exists.
	~Tree () { root->unsubscribe (false); }

	template<class Record>
	Record event (const char* path, uint16_t flags = 0)
	{
		// Zeroes every field, so whatever a test does not set has a known value: a range event
		// with no curve name, for example, carries an empty one and leaves no curve.
		Record record {};
		record.type = Record::kType;
		// Has to cover the whole record, as one shorter than its type is not read.
		record.size = sizeof (record);
		std::snprintf (record.path, sizeof (record.path), "%s", path);
		record.flags = flags;
		return record;
	}
	// Sends a normalized value: for "volume", 0 means -80 and 1 means 10. In flags, bit 0 disables
	// the parameter and 4 makes the value apply even right after an edit.
	void pv (const char* path, float value, uint16_t flags = 0)
	{
		auto record = event<ParamValueEvent> (path, flags);
		record.value = value;
		root->applyParamEvent (record);
	}
	/** A message from the device as JSON text. */
	void message (const std::string& json)
	{
		auto record = JsonMessageEvent {};
		record.type = JsonMessageEvent::kType;
		record.size = sizeof (record);
		// The record only points at the caller's text, which lives until this call returns.
		record.data = reinterpret_cast<const uint8_t*> (json.data ());
		record.length = uint32_t (json.size ());
		AutoPtr<MessageAttributes> attributes (new MessageAttributes (record));
		// The message is applied before notify returns, so tests can check the tree on the next
		// line.
		root->notify (nullptr, *static_cast<IMessage*> (attributes.get ()));
	}
	// Begins and ends an edit without changing the value. That alone marks the parameter as
	// recently edited at the clock's current time, which starts the 1000 ms in which value events
	// are dropped.
	void endEdit (IParameter* p)
	{
		root->paramEdit (p, true);
		root->paramEdit (p, false);
	}
	// The value in the parameter's own units, as opposed to the normalized one that events and
	// messages carry.
	double plain (IParameter* p) const { return p->getValue ().asFloat (); }
};

// Reads the items through IListParam. A parameter that is no list gives the same empty result as a
// list without items.
std::vector<std::string> listItems (IParameter* p)
{
	std::vector<std::string> items;
	void* found = nullptr;
	if (p->queryInterface (IListParam::kIID, &found) != kResultOk)
		return items;
	auto* list = static_cast<IListParam*> (found);
	// A void value marks the end of the list; the limit of 100 ends the loop even if none ever
	// comes.
	for (int32_t i = 0; i < 100 && !list->getValueAt (i).isVoid (); i++)
	{
		String text;
		list->getValueAt (i).toString (text);
		items.push_back (utf8 (text));
	}
	// Balances the reference that queryInterface returned.
	list->release ();
	return items;
}

} // namespace

TEST (Incoming, ValueEventsSpareTheUsersEdit)
{
	Tree tree;
	// Normalized 1 is the top of the range: -80 + 1 * 90 = 10.
	tree.pv ("volume", 1.f);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 10.);

	tree.endEdit (tree.volume);
	// The clock moves only when told to, so 999 and 1000 ms test the exact edge of the protected
	// time.
	tree.clock.advance (999);
	tree.pv ("volume", 0.f);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 10.) << "999 ms after the edit: dropped";
	tree.pv ("volume", 0.f, 4);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -80.) << "flag 4 takes it";
	// The clock still stands at 999 ms after the edit, so this would be dropped if the flagged
	// event before it had not ended the protection as well.
	tree.pv ("volume", 1.f);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 10.) << "no longer recent";

	tree.endEdit (tree.volume);
	tree.clock.advance (1000);
	tree.pv ("volume", 0.f);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -80.) << "1000 ms after: taken";

	// Dragging: a PV is dropped and the enabled state kept; the other events are taken.
	tree.root->paramEdit (tree.volume, true);
	tree.pv ("volume", 1.f, 1);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -80.);
	EXPECT_TRUE (tree.volume->isEnabled ());
	auto range = tree.event<ParamRangeEvent> ("volume");
	range.minimum = 0.f;
	range.maximum = 10.f;
	range.defaultValue = 5.f;
	// The value is normalized over the range in the same event: 0 + 0.5 * 10 = 5. Over the old
	// range it would be -35. The default, by contrast, is given in plain units.
	range.value = 0.5f;
	tree.root->applyParamEvent (range);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 5.) << "a PR is taken while dragging";
	EXPECT_DOUBLE_EQ (tree.volume->getMin ().asFloat (), 0.);
	EXPECT_DOUBLE_EQ (tree.volume->getMax ().asFloat (), 10.);
	EXPECT_DOUBLE_EQ (tree.volume->getDefault ().asFloat (), 5.);
	EXPECT_EQ (tree.volume->getCurve (), nullptr);
	tree.root->paramEdit (tree.volume, false);

	// Lists and toggles take a value right after an edit.
	tree.endEdit (tree.mute);
	tree.pv ("mute", 1.f);
	EXPECT_EQ (tree.mute->getValue ().asInt (), 1);

	// Bit 0 disables after the value was taken.
	tree.clock.advance (1000);
	// Ending the drag counted as an edit too; without the 1000 ms just added this value would be
	// dropped.
	tree.pv ("volume", 1.f, 1);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 10.);
	EXPECT_FALSE (tree.volume->isEnabled ());
	tree.pv ("volume", 1.f);
	EXPECT_TRUE (tree.volume->isEnabled ());

	auto text = tree.event<ParamStringEvent> ("name");
	std::snprintf (text.text, sizeof (text.text), "Stage left");
	tree.root->applyParamEvent (text);
	String name;
	tree.name->getString (name);
	EXPECT_EQ (utf8 (name), "Stage left");
	EXPECT_EQ (tree.root->transferred.back (), "name in");
}

TEST (Incoming, ListsRangesAndHostilePaths)
{
	Tree tree;
	auto list = tree.event<ParamListEvent> ("mode");
	// Items are separated by line feeds and empty lines add none, so "b" lands at index 1.
	std::snprintf (list.items, sizeof (list.items), "a\n\nb\n");
	list.value = 1.f;
	tree.root->applyParamEvent (list);
	EXPECT_EQ (listItems (tree.mode), (std::vector<std::string> {"a", "b"}));
	EXPECT_EQ (tree.mode->getValue ().asInt (), 1);

	auto range = tree.event<ParamRangeEvent> ("gain");
	range.minimum = 0.f;
	range.maximum = 100.f;
	range.defaultValue = 50.f;
	std::snprintf (range.curveName, sizeof (range.curveName), "log");
	std::snprintf (range.unitName, sizeof (range.unitName), "percent");
	tree.root->applyParamEvent (range);
	EXPECT_NE (tree.gain->getCurve (), nullptr);
	EXPECT_NE (tree.gain->getFormatter (), nullptr);
	// A zero in the first byte is enough to empty the name; the rest of the old text stays behind
	// it.
	range.curveName[0] = 0;
	range.unitName[0] = 0;
	tree.root->applyParamEvent (range);
	EXPECT_EQ (tree.gain->getCurve (), nullptr) << "an empty name removes the curve";
	EXPECT_EQ (tree.gain->getFormatter (), nullptr);

	// Min above max, and values that are not finite, change nothing.
	range.minimum = 10.f;
	// The event is refused as a whole, so the maximum remains the 100 of the event before.
	range.maximum = 0.f;
	tree.root->applyParamEvent (range);
	EXPECT_DOUBLE_EQ (tree.gain->getMax ().asFloat (), 100.);
	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	// Starts from the top of the range, so that a negative infinity clamped to the range would
	// show up as -80.
	tree.pv ("volume", 1.f);
	for (float bad : {nan, inf, -inf})
	{
		tree.pv ("volume", bad);
		EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 10.);
	}

	// A path may not climb above the root.
	auto outside = new RemoteComponent (String ("outside"));
	// The target really exists beside the root and starts at 0: if either path below were
	// followed, "x" would become 1.
	outside->getParams ().addFloat ("x", 1, 0., 1.)->setFlag (IParameter::kPublic, true);
	AutoPtr<RemoteComponent> parent (new RemoteComponent (String ("host")));
	parent->addComponent (outside);
	parent->addComponent (tree.root.get ());
	// Gives the parent a reference of its own next to the AutoPtr's; the release after removeChild
	// balances it.
	tree.root->retain ();
	tree.pv ("../outside/x", 1.f);
	// Goes down one level before climbing two, so checking only how the path begins would not
	// catch it.
	tree.pv ("eq/../../outside/x", 1.f);
	EXPECT_DOUBLE_EQ (outside->getParams ().lookup ("x")->getValue ().asFloat (), 0.);
	EXPECT_EQ (tree.root->findMessageTarget (String ("../outside")), nullptr);
	// An ordinary child path still works: normalized 0 is the minimum of "freq", 20.
	tree.pv ("eq/freq", 0.f);
	EXPECT_DOUBLE_EQ (tree.plain (tree.freq), 20.);
	parent->removeChild (tree.root.get ());
	tree.root->release ();
}

TEST (Incoming, SynchronizeSetsWithoutEchoAndFillsMutableParameters)
{
	Tree tree;
	// Disabled beforehand, so that the message visibly enables it again.
	tree.volume->enable (false);
	// Names the tree does not have, the values "unknown" and "nan" and the child "missing", are
	// passed over without stopping the rest. "mode" has no entry of its own in "strings" and so
	// falls back to the first shared list.
	tree.message (R"({"id":"Synchronize","url":"","values":{"volume":0.5,"mute":1,"name":"Hall","mode":1,"gain":0.25,
		"unknown":1,"nan":"x"},"ranges":{"gain":{"min":-80,"max":10,"def":0,"units":"percent","curve":""}},
		"shared":{"strings":[["x","y","z"],["p"]]},"strings":{},"states":{"mute":1},
		"children":{"eq":{"values":{"freq":1.0}},"missing":{"values":{}}}})");
	// -80 + 0.5 * 90 = -35.
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -35.);
	EXPECT_EQ (tree.mute->getValue ().asInt (), 1);
	String name;
	tree.name->getString (name);
	EXPECT_EQ (utf8 (name), "Hall");
	EXPECT_EQ (listItems (tree.mode), (std::vector<std::string> {"x", "y", "z"})) << "the first shared list";
	EXPECT_DOUBLE_EQ (tree.gain->getMin ().asFloat (), -80.);
	EXPECT_DOUBLE_EQ (tree.gain->getMax ().asFloat (), 10.);
	EXPECT_NE (tree.gain->getFormatter (), nullptr);
	EXPECT_DOUBLE_EQ (tree.plain (tree.freq), 20000.);
	EXPECT_TRUE (tree.volume->isEnabled ()) << "states without an entry: enabled";
	// A state uses the same bit 0 as an event's flags: 1 means disabled.
	EXPECT_FALSE (tree.mute->isEnabled ());
	EXPECT_TRUE (tree.root->transferred.empty ()) << "synchronized values are not reported as transfers";

	// Without "states" everything set is enabled; strings may index or list.
	tree.message (R"({"id":"Synchronize","values":{"mute":0,"mode":0},"strings":{"mode":1},
		"shared":{"strings":[["x"],["p","q"]]}})");
	EXPECT_TRUE (tree.mute->isEnabled ());
	EXPECT_EQ (listItems (tree.mode), (std::vector<std::string> {"p", "q"}));
	tree.message (R"({"id":"Synchronize","values":{"mode":0},"strings":{"mode":["k"]}})");
	EXPECT_EQ (listItems (tree.mode), (std::vector<std::string> {"k"}));
	tree.message (R"({"id":"Synchronize","values":{"mode":0},"strings":{"mode":7},"shared":{"strings":[["x"]]}})");
	EXPECT_EQ (listItems (tree.mode), (std::vector<std::string> {"k"})) << "an index past the shared lists";
}

TEST (Incoming, TheSynchronizeAnsweringASubscribeKeepsWhatWasSentMeanwhile)
{
	// The device wrote its Synchronize when the Subscribe came and took the
	// values sent after it later: it holds those, and so does the mirror.
	Tree tree;
	tree.root->subscribe (9);
	// With true as second argument the change goes out to the device, and the root notes it as
	// sent since the Subscribe. The transfers checked below prove that all three were.
	tree.volume->setValue (Variant (-10.0), true);
	tree.mute->setValue (Variant (int32_t (1)), true);
	tree.name->fromString (String ("Mine"), true);
	ASSERT_EQ (tree.root->transferred, (std::vector<std::string> {"volume out", "mute out", "name out"}));
	// Has a value for everything sent above and also for "gain", which was not sent and so shows
	// that only sent values are protected.
	const char* older = R"({"id":"Synchronize","values":{"volume":0.5,"mute":0,"name":"Hall","gain":0.25}})";
	tree.message (older);
	String name;
	tree.name->getString (name);
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -10.);
	EXPECT_EQ (tree.mute->getValue ().asInt (), 1);
	EXPECT_EQ (utf8 (name), "Mine");
	EXPECT_DOUBLE_EQ (tree.plain (tree.gain), 0.25) << "a value not sent is the device's";

	// Any later Synchronize, and the one answering a renewed subscription,
	// sets every value.
	tree.message (older);
	// The same text again, now with full effect: the first Synchronize after the Subscribe used up
	// the protection.
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -35.);
	EXPECT_EQ (tree.mute->getValue ().asInt (), 0);
	tree.mute->setValue (Variant (int32_t (1)), true);
	// Starts a new subscription. Only values sent after its Subscribe would be spared, and "mute"
	// was set before it.
	tree.message (R"({"id":"SubscriptionLost"})");
	tree.message (older);
	EXPECT_EQ (tree.mute->getValue ().asInt (), 0) << "sent before the renewed Subscribe";
}

TEST (Incoming, TheTreeWritesASynchronizeThatAnotherTreeReadsBack)
{
	Tree tree;
	tree.volume->setValue (Variant (-35.), false);
	tree.mute->setValue (Variant (int32_t (1)), false);
	tree.name->setValue (Variant (String ("Hall").getObject (), true), false);
	tree.freq->setValue (Variant (20000.), false);

	MessageAttributes written ("Synchronize");
	ASSERT_TRUE (ClientRootComponent::writeSynchronize (written, *tree.root));
	MessageEvent event;
	// The message goes through its serialized JSON form, so the test fails if writer and reader
	// disagree about the format.
	written.serialize (event, JsonMessageEvent::kType);
	Tree other;
	AutoPtr<MessageAttributes> received (new MessageAttributes (event.record));
	other.root->notify (nullptr, *static_cast<IMessage*> (received.get ()));
	EXPECT_DOUBLE_EQ (other.plain (other.volume), -35.);
	EXPECT_EQ (other.mute->getValue ().asInt (), 1);
	String name;
	other.name->getString (name);
	EXPECT_EQ (utf8 (name), "Hall");
	EXPECT_DOUBLE_EQ (other.plain (other.freq), 20000.);

	// Only public parameters are written, and only children that wrote something.
	RemoteComponent quiet (String ("quiet"));
	// Without kPublic the parameter is skipped, which leaves the component nothing to write: the
	// call returns false and adds no empty groups.
	quiet.getParams ().addFloat ("hidden", 1, 0., 1.);
	Attributes nothing;
	EXPECT_FALSE (ClientRootComponent::writeSynchronize (nothing, quiet));
	EXPECT_TRUE (nothing.isEmpty ());
}

TEST (Incoming, SynchronizePartReplacesAMutableComponentOfAnotherClass)
{
	Tree tree;
	RemoteComponent* before = tree.block;
	// If the message reached the root, normalized 0 would move "volume" to -80. The 0 expected
	// below is the plain value it starts with.
	tree.message (R"({"id":"SynchronizePart","part":"","values":{"volume":0.0}})");
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 0.) << "an empty part changes nothing";

	// The same class: synchronized in place.
	String same;
	// Taken from the component itself, so the message names exactly the class that is already
	// there.
	before->getClassUID ().toString (same);
	tree.message (R"({"id":"SynchronizePart","part":"block","classId":")" + utf8 (same) +
	              R"(","values":{"level":1.0}})");
	// Compares addresses: the component must be the same object, not a new one of the same class.
	EXPECT_EQ (tree.root->findChildNode (String ("block")), before);
	EXPECT_DOUBLE_EQ (before->getParams ().lookup ("level")->getValue ().asFloat (), 1.);
	EXPECT_TRUE (tree.root->replaced.empty ());

	// Another class id (null: nothing registered) replaces it.
	IParameter* level = before->getParams ().lookup ("level");
	// Leaves a recent change that refers to a parameter of the component about to go. If it
	// outlived the component, the root would keep track of a parameter no longer in the tree.
	tree.root->paramEdit (level, true);
	tree.root->paramEdit (level, false);
	EXPECT_EQ (tree.root->countRecentChanges (), 1);
	// Arrives as a child of a full Synchronize, so replacing works on this way too and not only
	// through SynchronizePart. Afterwards before and level must not be used.
	tree.message (R"({"id":"Synchronize","children":{"block":{"classId":"{00000000-0000-0000-0000-000000000001}"}}})");
	ASSERT_EQ (tree.root->replaced.size (), 1u);
	EXPECT_EQ (tree.root->replaced[0], "block {00000000-0000-0000-0000-000000000001}");
	EXPECT_EQ (tree.root->countRecentChanges (), 0) << "the old component's parameters are forgotten";
}

TEST (Incoming, DeviceMenuFillsFromTheMessageAndOnlyForAPlainParameter)
{
	/** Keeps the menu that arrives with "updateMenu". */
	class MenuCatcher: public Object
	{
	public:
		AutoPtr<IDeviceMenu> menu;
		int heard = 0;
		void notify (ISubject*, IMessage& message) override
		{
			// Counts every message, with or without a menu, so a stray one shows up in the total.
			heard++;
			void* found = nullptr;
			IUnknown* object = message.getArgCount () > 0 ? message.getArg (0).getObject () : nullptr;
			if (object && object->queryInterface (IDeviceMenu::kIID, &found) == kResultOk)
				menu = static_cast<IDeviceMenu*> (found);
		}
	};

	Tree tree;
	AutoPtr<MenuCatcher> catcher (new MenuCatcher);
	auto* nameParam = unknownCast<Object> (tree.name);
	ASSERT_NE (nameParam, nullptr);
	nameParam->addObserver (catcher->asObserver ());
	tree.message (R"({"id":"UpdateMenu","paramName":"name","items":[{"title":"Preset A","category":"Preset",
		"name":"A"},{"title":"No name"},{"name":"B"}]})");
	ASSERT_TRUE (catcher->menu);
	// One of the three items is incomplete and dropped. The valid indices are 0 and 1, and the
	// calls below try the first one beyond either end.
	EXPECT_EQ (catcher->menu->countEntries (), 2);
	EXPECT_FALSE (catcher->menu->choose (2));
	EXPECT_FALSE (catcher->menu->choose (-1));

	// An unknown parameter or a path above the root: no menu.
	tree.message (R"({"id":"UpdateMenu","paramName":"nothing","items":[]})");
	tree.message (R"({"id":"UpdateMenu","paramName":"../x"})");
	EXPECT_EQ (catcher->heard, 1);
	// The catcher is declared after the tree and is released first; without this the parameter
	// would still list it as an observer.
	nameParam->removeObserver (catcher->asObserver ());
}

TEST (Incoming, HeldValuesApplyOnePerIdlePassOldestFirst)
{
	Tree tree;
	tree.endEdit (tree.volume);
	tree.endEdit (tree.gain);
	// Mode 1 holds a value back during the protected time instead of dropping it, and the result
	// is true although nothing has been applied yet.
	EXPECT_TRUE (tree.root->applyIncomingValue (tree.volume, 1.f, 0, 1));
	EXPECT_TRUE (tree.root->applyIncomingValue (tree.gain, 1.f, 0, 1));
	// A parameter has at most one held value. The queue was volume 1, gain 1 and is now gain 1,
	// volume 0.
	EXPECT_TRUE (tree.root->applyIncomingValue (tree.volume, 0.f, 0, 1)) << "replaces the volume's, now the newest";
	EXPECT_EQ (tree.root->countHeldValues (), 2);
	tree.root->onIdle ();
	EXPECT_EQ (tree.root->countHeldValues (), 2) << "still held back";
	tree.clock.advance (1000);
	tree.root->onIdle ();
	EXPECT_DOUBLE_EQ (tree.plain (tree.gain), 1.) << "the older entry first";
	// Still the plain 0 it started with. The held normalized 0 would make it -80, which happens
	// only in the next pass.
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), 0.);
	tree.root->onIdle ();
	EXPECT_DOUBLE_EQ (tree.plain (tree.volume), -80.);
	EXPECT_EQ (tree.root->countHeldValues (), 0);

	// Any other mode follows the PV rule.
	tree.endEdit (tree.volume);
	// Mode 0 neither holds nor applies a value this soon after an edit, hence false; flag 4 below
	// gets it through.
	EXPECT_FALSE (tree.root->applyIncomingValue (tree.volume, 1.f, 0, 0));
	EXPECT_TRUE (tree.root->applyIncomingValue (tree.volume, 1.f, 4, 0));
}
