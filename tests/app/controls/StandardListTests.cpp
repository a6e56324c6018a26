// The stand-in's list of rows and its secret entry: what they draw, the row
// a press chooses, the rows kept in sight, and a secret that stays one when
// the parameter behind the entry changes.

#include "app/ParameterControl.h"

#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/StringParam.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/StandardControl.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guiapi/IMouseHandler.h"
#include "platform/guiapi/IUserControlCallback.h"
#include "platform/system/SignalHandler.h"

#include <gtest/gtest.h>

namespace {

// The expected rectangles are multiples of this height, so the tests hold whatever its value is.
constexpr int32_t kRow = StandardControls::kListRowHeight;

/** The texts the control draws, in order. */
std::vector<std::string> drawnTexts (IView* view, std::vector<Colour>* colours = nullptr)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	GuiEvent draw;
	draw.eventClass = GuiEvent::kView;
	draw.subCode = GuiEvent::kDraw;
	// The event carries the port as an integer. The casts go through IGraphicsPort to IUnknown so
	// that the number is the address of that very base, which is what the receiver turns back into
	// a pointer.
	draw.first = uint64_t (uintptr_t (static_cast<IUnknown*> (static_cast<IGraphicsPort*> (port.get ()))));
	queryAs<IUserControlViewDriver> (view)->injectEvent (draw);
	// Calls that draw no text are skipped; texts and colours are added together, so the same index
	// in both belongs to one call.
	std::vector<std::string> texts;
	for (const GraphicsRecordingPort::Call& call : port->getCalls ())
		if (call.kind == GraphicsRecordingPort::Call::kDrawText)
		{
			texts.push_back (MutableCString (call.text, TextEncoding::kUTF8).str ());
			if (colours)
				colours->push_back (call.brush.colour);
		}
	return texts;
}

void pressAt (IView* view, Point where)
{
	MouseEvent event;
	event.subCode = MouseEvent::kDown;
	event.where = where;
	// The same event makes the handler and begins it, then serves as the release at the same
	// point, so no move comes between.
	AutoPtr<IMouseHandler> handler (queryAs<IUserControlView> (view)->getCallback ()->createMouseHandler (event));
	ASSERT_TRUE (handler);
	handler->begin (event);
	event.subCode = MouseEvent::kUp;
	handler->finish (event, false);
}

} // namespace

TEST (StandardList, RowsAreDrawnUnderTheirTitlesAndAPressChoosesTheRowUnderIt)
{
	// Header and four rows in sight.
	AutoPtr<IView> view (StandardControls::create (StandardControlState::kList, Rect (0, 0, 300, 5 * kRow)));
	IStandardControl* list = StandardControls::find (view);
	ASSERT_NE (list, nullptr);
	StandardControlState state;
	state.columns = {String ("Name"), String ("Seen")};
	// Odd rows say "No" and are dimmed, even ones say "Yes" and are not, so neighbours differ in
	// both.
	for (int i = 0; i < 8; i++)
		state.rows.push_back ({{String ("Net").appendIntValue (i), String (i % 2 ? "No" : "Yes")}, i % 2 == 1});
	list->setState (state);

	std::vector<Colour> colours;
	std::vector<std::string> texts = drawnTexts (view, &colours);
	// Two titles and four rows of two cells make 2 + 4 * 2 = 10 texts.
	ASSERT_GE (texts.size (), 10u);
	EXPECT_EQ (std::vector<std::string> (texts.begin (), texts.begin () + 6),
	           (std::vector<std::string> {"Name", "Seen", "Net0", "Yes", "Net1", "No"}));
	// Index 2 is "Net0", the first row, and index 4 is "Net1", the first dimmed one.
	EXPECT_NE (colours[2], colours[4]) << "a dimmed row is drawn greyed";

	Rect rect;
	ASSERT_TRUE (list->getRowRect (2, rect));
	// The titles take the first height, so row n starts at (n + 1) * kRow: row 2 runs from 3 *
	// kRow to 4 * kRow.
	EXPECT_EQ (rect, Rect (0, 3 * kRow, 300, 4 * kRow));
	EXPECT_FALSE (list->getRowRect (6, rect)) << "below the rows in sight";
	pressAt (view, {40, 3 * kRow + 5});
	EXPECT_EQ (list->getState ().selected, 2);
	pressAt (view, {40, 5});
	EXPECT_EQ (list->getState ().selected, 2) << "the column titles choose nothing";

	// A row chosen out of sight is scrolled into it; the wheel scrolls back.
	state.selected = 7;
	// Row 7 comes in as the last of the four in sight, so rows 4 to 7 show and row 0 has no
	// rectangle.
	list->setState (state);
	ASSERT_TRUE (list->getRowRect (7, rect));
	EXPECT_EQ (rect.bottom, 5 * kRow);
	EXPECT_FALSE (list->getRowRect (0, rect));
	GuiEvent wheel;
	wheel.eventClass = GuiEvent::kWheel;
	wheel.subCode = 0;
	// The first row in sight is 4, so ten steps suffice even at one row each, and the surplus has
	// to stop at the top.
	for (int i = 0; i < 10; i++)
		queryAs<IUserControlViewDriver> (view)->injectEvent (wheel);
	EXPECT_TRUE (list->getRowRect (0, rect));
}

TEST (StandardList, ASecretEntryShowsBulletsAndStaysSecretWhenItsParameterChanges)
{
	AutoPtr<StringParam> param (new StringParam (CString ("password")));
	AutoPtr<IView> view (ParameterControls::create (param->asParameter (), Rect (0, 0, 200, 24), String ()));
	IStandardControl* entry = StandardControls::find (view);
	ASSERT_NE (entry, nullptr);
	// Changes a copy of the present state, so setting it back alters nothing but the secret flag.
	StandardControlState state = entry->getState ();
	state.secret = true;
	entry->setState (state);
	entry->editText (String ("abc"));
	String typed;
	param->getValue ().toString (typed);
	// Hiding concerns the drawing alone: the parameter gets the typed text as it is.
	EXPECT_EQ (std::string (MutableCString (typed, TextEncoding::kUTF8).str ()), "abc");
	param->setValue (Variant (String ("wxyz").getObject (), true), true);
	// The change may reach the entry as a queued signal, so the queue is emptied before the entry
	// is looked at; one pass might leave signals that the first ones caused.
	while (GetSignalHandler ()->processPending () > 0)
	{}
	EXPECT_TRUE (entry->getState ().secret) << "the parameter's change keeps the entry secret";
	// Four bullets of three UTF-8 bytes each. The new text has four characters and the typed one
	// had three, so this also shows that the entry took over the change.
	EXPECT_EQ (drawnTexts (view), std::vector<std::string> {"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"});
}
