// Standard controls bound to parameters: the kind each parameter type gets
// and what it shows, edits inside the parameter's brackets, and the control
// and the parameter each going first. The stand-in's own press handling is
// driven as the GUI's loop drives a mouse handler.

#include "app/ParameterControl.h"

#include "core/object/Message.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/ListParam.h"
#include "params/StringParam.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guiapi/IMouseHandler.h"
#include "platform/guiapi/IUserControlCallback.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Places every control in these tests; points with x from 240 or y from 24 on lie outside it.
const Rect kPlace (0, 0, 240, 24);

MouseEvent at (int32_t x, int32_t y, uint32_t subCode)
{
	MouseEvent event;
	event.subCode = subCode;
	event.where = {x, y};
	return event;
}

/** A press at one point and its release at another; whether a handler took it. */
bool pressAndRelease (IView* view, Point down, Point up)
{
	AutoPtr<IUserControlView> host = queryAs<IUserControlView> (view);
	// The handler is made from the press itself, so the control can refuse by returning null, as a
	// disabled one does; no further call is made then.
	AutoPtr<IMouseHandler> handler (host->getCallback ()->createMouseHandler (at (down.x, down.y, MouseEvent::kDown)));
	if (!handler)
		return false;
	handler->begin (at (down.x, down.y, MouseEvent::kDown));
	// The move carries the pointer to the release point before the finish, so a control that
	// tracks the pointer sees the new position while the press is still on.
	handler->trigger (at (up.x, up.y, MouseEvent::kMove), IMouseHandler::kPositionChanged);
	handler->finish (at (up.x, up.y, MouseEvent::kUp), false);
	return true;
}

/** Counts the edit brackets a parameter signals. */
class Brackets: public Object
{
public:
	int begins = 0;
	int ends = 0;
	void notify (ISubject*, IMessage& message) override
	{
		// Counts accumulate over the observer's life, so an edit that opens two brackets, or
		// closes none, shows up as a number other than 1.
		begins += messageIdEquals (message, "beginEdit") ? 1 : 0;
		ends += messageIdEquals (message, "endEdit") ? 1 : 0;
	}
};

TEST (ParameterControls, EachParameterTypeGetsItsKindShowingTheValue)
{
	// The value sits in the middle of the range: (-35 + 80) / (10 + 80) = 45 / 90 = 0.5, the
	// slider position expected below.
	AutoPtr<FloatParam> level (new FloatParam (CString ("level"), -80, 10));
	level->setValue (Variant (-35.0), false);
	AutoPtr<Parameter> toggle (new Parameter (CString ("on")));
	toggle->setValue (Variant (int64_t (1)), false);
	AutoPtr<ListParam> source (new ListParam (CString ("source")));
	for (const char* entry : {"Analog", "Digital", "Network"})
		source->addString (String (entry), -1);
	// Counted from 0, so 2 is "Network", the last of the three entries.
	source->setValue (Variant (int64_t (2)), false);
	AutoPtr<StringParam> name (new StringParam (CString ("name")));
	name->fromString (String ("Stage left"), false);
	AutoPtr<CommandParam> save (new CommandParam (CString ("save"), CString ("File"), CString ("Save")));
	// Kept out of the table below, since creating a control for it has to give null.
	AutoPtr<ColorParam> colour (new ColorParam (CString ("colour")));

	struct Case
	{
		const char* name;
		IParameter* param;
		int32_t kind;
		// Checks what is particular to the kind; the loop itself checks the kind and that the
		// control is enabled.
		std::function<void (const StandardControlState&)> check;
	};
	const Case cases[] = {
		{"float: slider at the value's position, with its text", level, StandardControlState::kSlider,
	     [&] (const StandardControlState& state) {
			 // Compared with a tolerance because the position comes from a floating point
			 // division.
			 EXPECT_NEAR (state.position, 0.5, 1e-6);
			 String text;
			 level->getString (text);
			 EXPECT_EQ (state.text, text);
		 }},
		{"toggle: check button, on", toggle, StandardControlState::kCheckButton,
	     [] (const StandardControlState& state) {
			 EXPECT_EQ (state.position, 1.0);
			 EXPECT_EQ (state.title, String ("Title"));
		 }},
		{"list: combo box with every entry, the value's selected", source, StandardControlState::kComboBox,
	     [] (const StandardControlState& state) {
			 ASSERT_EQ (state.items.size (), 3u);
			 EXPECT_EQ (state.items[1], String ("Digital"));
			 EXPECT_EQ (state.selected, 2);
		 }},
		{"string: entry with the text", name, StandardControlState::kEntry,
	     [] (const StandardControlState& state) { EXPECT_EQ (state.text, String ("Stage left")); }},
		{"command: button", save, StandardControlState::kButton, [] (const StandardControlState&) {}},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		AutoPtr<IView> view (ParameterControls::create (entry.param, kPlace, String ("Title")));
		// The control is looked up through the view and not held by a counted pointer, so it may
		// be used just as long as the view lives.
		IStandardControl* control = StandardControls::find (view);
		ASSERT_NE (control, nullptr);
		EXPECT_EQ (control->getKind (), entry.kind);
		EXPECT_TRUE (control->getState ().enabled);
		entry.check (control->getState ());
	}
	EXPECT_EQ (ParameterControls::create (colour, kPlace, String ()), nullptr) << "no standard control shows a colour";
	EXPECT_EQ (ParameterControls::create (nullptr, kPlace, String ()), nullptr);
}

TEST (ParameterControls, EditsReachTheParameterInsideItsBracketsWithUpdate)
{
	AutoPtr<Parameter> toggle (new Parameter (CString ("on")));
	AutoPtr<ListParam> source (new ListParam (CString ("source")));
	for (const char* entry : {"Analog", "Digital"})
		source->addString (String (entry), -1);
	AutoPtr<StringParam> name (new StringParam (CString ("name")));
	struct Case
	{
		const char* name;
		IParameter* param;
		std::function<void (IStandardControl&)> edit;
		// The parameter's value read back as text, which lets one column serve numbers and
		// strings: position 1 and entry 1 both read "1".
		const char* expected;
	};
	const Case cases[] = {
		{"a check button switched", toggle, [] (IStandardControl& c) { c.editPosition (1); }, "1"},
		{"a combo box entry chosen", source, [] (IStandardControl& c) { c.chooseItem (1); }, "1"},
		{"text entered", name, [] (IStandardControl& c) { c.editText (String ("Balcony")); }, "Balcony"},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		Brackets brackets;
		// The observer is attached before the edit so that it hears both ends of the bracket.
		addObserverTo (entry.param, brackets.asObserver ());
		AutoPtr<IView> view (ParameterControls::create (entry.param, kPlace, String ()));
		entry.edit (*StandardControls::find (view));
		String value;
		entry.param->getValue ().toString (value);
		EXPECT_EQ (value, String (entry.expected));
		// A single edit call without beginEdit has to open and close exactly one bracket by
		// itself.
		EXPECT_EQ (brackets.begins, 1);
		EXPECT_EQ (brackets.ends, 1);
		// Brackets lives on the stack of this round, so the parameter, which lives on into the end
		// of the test, has to forget it before the round ends.
		removeObserverFrom (entry.param, brackets.asObserver ());
	}
}

TEST (ParameterControls, AnEditStillOpenWhenTheControlGoesIsClosed)
{
	AutoPtr<FloatParam> level (new FloatParam (CString ("level"), 0, 1));
	// Held by a plain pointer because the test gives up the view itself, in the middle, and then
	// looks at the parameter.
	IView* view = ParameterControls::create (level, kPlace, String ());
	IStandardControl* control = StandardControls::find (view);
	// Opens a bracket and leaves it open on purpose, so that releasing the view is what has to
	// close it.
	control->beginEdit ();
	control->editPosition (0.25);
	EXPECT_TRUE (level->hasFlag (IParameter::kEditing));
	view->release ();
	EXPECT_FALSE (level->hasFlag (IParameter::kEditing)) << "or the parameter would drop its device's values";
	// Closing the bracket keeps the edit: on the range 0 to 1, position 0.25 is the value 0.25.
	EXPECT_NEAR (level->getValue ().asFloat (), 0.25, 1e-6);
}

TEST (ParameterControls, AParameterThatGoesLeavesItsControlDisabled)
{
	AutoPtr<FloatParam> level (new FloatParam (CString ("level"), 0, 1));
	AutoPtr<IView> view (ParameterControls::create (level, kPlace, String ()));
	IStandardControl* control = StandardControls::find (view);
	// Drops the test's reference while the view stays. The control must not keep the parameter
	// alive, or it would still be enabled here.
	level = nullptr;
	EXPECT_FALSE (control->getState ().enabled);
	control->editPosition (0.5); // reaches nothing
	EXPECT_FALSE (pressAndRelease (view, {20, 10}, {30, 10})) << "a disabled control takes no press";
}

TEST (StandardControls, PressesActOnAReleaseInsideAndSlidersTrackThePointer)
{
	// One row is a whole press. Every row starts from three items with entry 2 selected and
	// position 0, so a selected of 2 afterwards means the selection was left alone.
	struct Case
	{
		const char* name;
		int32_t kind;
		Point down;
		Point up;
		double position; ///< the state's position afterwards
		int32_t selected;
		int pushes;
	};
	// The place is 240 wide. A release at x = 300 is therefore outside and leaves the check button
	// at 0, while the slider dragged to x = 400 stops at its end, 1. The combo box moves on from
	// entry 2, the last, and wraps to 0.
	const Case cases[] = {
		{"a check button switched on", StandardControlState::kCheckButton, {5, 5}, {8, 6}, 1, 2, 0},
		{"a check button left alone by a release outside",
	     StandardControlState::kCheckButton,
	     {5, 5},
	     {300, 6},
	     0,
	     2,
	     0},
		{"a button pushed", StandardControlState::kButton, {5, 5}, {6, 5}, 0, 2, 1},
		{"a combo box goes round to its first entry", StandardControlState::kComboBox, {5, 5}, {5, 5}, 0, 0, 0},
		{"a slider follows the pointer, even beyond its end",
	     StandardControlState::kSlider,
	     {6, 10},
	     {400, 10},
	     1,
	     2,
	     0},
	};
	for (const Case& entry : cases)
	{
		SCOPED_TRACE (entry.name);
		AutoPtr<IView> view (StandardControls::create (entry.kind, kPlace));
		IStandardControl* control = StandardControls::find (view);
		StandardControlState state;
		state.items = {String ("A"), String ("B"), String ("C")};
		state.selected = 2;
		control->setState (state);
		// Lives outside the listener, which holds a reference to it, so the count can be read here
		// without a pointer to the listener.
		int pushes = 0;
		struct Pushes final: public RefCounted,
							 public IStandardControlListener
		{
			int& count;
			explicit Pushes (int& count)
			: count (count)
			{}
			tresult queryInterface (UIDRef iid, void** object) override
			{
				// Both bases take part in reference counting; the overrides send the interface's
				// retain and release to the one count in RefCounted.
				return queryInterfaceOf<RefCounted, IStandardControlListener> (this, iid, object);
			}
			int32_t retain () override { return RefCounted::retain (); }
			int32_t release () override { return RefCounted::release (); }
			void onEditBegin () override {}
			void onPositionEdited (double) override {}
			void onItemChosen (int32_t) override {}
			void onTextEdited (const String&) override {}
			void onPushed () override { count++; }
			void onEditEnd () override {}
		};
		// The temporary pointer gives up its reference at the end of this statement, so the
		// listener lives on through the reference the control holds.
		control->setListener (AutoPtr<Pushes> (new Pushes (pushes)));
		EXPECT_TRUE (pressAndRelease (view, entry.down, entry.up));
		EXPECT_EQ (control->getState ().position, entry.position);
		EXPECT_EQ (control->getState ().selected, entry.selected);
		EXPECT_EQ (pushes, entry.pushes);
		// The finish has to leave no edit open, including for the release outside.
		EXPECT_FALSE (control->isEditing ());
	}
	// A kind that does not exist gives no view, so callers have to be ready for null.
	EXPECT_EQ (StandardControls::create (99, kPlace), nullptr);
}

} // namespace
