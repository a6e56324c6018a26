#include "speaker/app/ScenarioRunner.h"

#include "app/ComponentInterfaces.h"
#include "app/Component.h"
#include "app/ListViewItem.h"
#include "app/ListViewModel.h"
#include "core/object/BaseRuntime.h"
#include "core/object/ObjectArray.h"
#include "core/object/ObjectNode.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "params/IParameterSource.h"
#include "platform/gui/DragDriver.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsText.h"
#include "platform/gui/Gui.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/guiapi/ICommandHandler.h"
#include "platform/system/ObjectTable.h"
#include "platform/system/PlugInManager.h"
#include "platform/system/SystemTicks.h"
#include "audioviews/graphics/ViewEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Largest difference at which a number still counts as shown: 0.504 matches a wanted 0.5, while
// 0.51 does not.
constexpr double kValueTolerance = 0.005;
constexpr int32_t kRowHeight = 20;
// Children wider or higher than this are left out of a picture, which bounds the bitmaps
// renderTree creates.
constexpr int32_t kMaxRenderedChild = 4000;
const Colour kWhite {255, 255, 255, 255};
const Colour kText {0x20, 0x20, 0x20, 255};
const Colour kRule {0xD0, 0xD0, 0xD0, 255};

std::string utf8 (const String& text)
{
	MutableCString bytes (text, TextEncoding::kUTF8);
	// A std::string must not be built from a null pointer, so a missing buffer becomes empty text.
	return bytes.str () ? bytes.str () : "";
}

String fromUtf8 (const std::string& text)
{
	String result;
	result.appendCString (TextEncoding::kUTF8, text.c_str ());
	return result;
}

bool parseNumber (const std::string& text, double& value)
{
	if (text.empty ())
		return false;
	char* end = nullptr;
	value = std::strtod (text.c_str (), &end);
	// The whole text must be a finite number: "12" and "1e3" pass, while "12 dB", "inf" and "nan"
	// do not. value may have been written even when the result is false.
	return end != text.c_str () && *end == 0 && std::isfinite (value);
}

/** What the parameter shows, as a script compares it. */
std::string shownText (IParameter* param)
{
	Variant value = param->getValue ();
	if (value.isString ())
		return utf8 (String (value.getStringObject ()));
	if (value.isFloat ())
	{
		char text[64];
		// "%g" keeps six significant digits, so 0.33333333 reads "0.333333".
		std::snprintf (text, sizeof (text), "%g", value.asFloat ());
		return text;
	}
	String text;
	value.toString (text);
	return utf8 (text);
}

bool shows (IParameter* param, const std::string& wanted)
{
	double number = 0;
	Variant value = param->getValue ();
	// Numbers are compared by value, so a wanted "0.50" matches 0.5. If either side is no number,
	// the texts must be equal exactly.
	if (value.isNumeric () && parseNumber (wanted, number))
		return std::fabs (value.asFloat () - number) <= kValueTolerance;
	return shownText (param) == wanted;
}

// Declared ahead because stepInto and findParameterIn call each other: a bracketed step looks up a
// parameter, whose path may hold further steps.
IParameter* findParameterIn (IUnknown* start, const std::string& path);

/** One step from the node: a child by name, or "[path=text]" the first
    child whose parameter at the path shows the text. */
IUnknown* stepInto (IUnknown* object, const std::string& segment)
{
	AutoPtr<IObjectNode> node = queryAs<IObjectNode> (object);
	if (!node)
		return nullptr;
	// The size test leaves "[]" to be looked up as a plain name.
	if (segment.size () > 2 && segment.front () == '[' && segment.back () == ']')
	{
		std::string inner = segment.substr (1, segment.size () - 2);
		size_t equals = inner.find ('=');
		// The first "=" divides path from text, so the text may contain more of them. An empty
		// path is refused, but an empty text is allowed and finds a child whose parameter shows
		// nothing.
		if (equals == std::string::npos || equals == 0)
			return nullptr;
		std::string path = inner.substr (0, equals);
		std::string wanted = inner.substr (equals + 1);
		for (int32_t i = 0; i < node->countChildren (); i++)
		{
			IObjectNode* child = node->getChild (i);
			IParameter* param = child ? findParameterIn (child, path) : nullptr;
			if (param && shows (param, wanted))
				return child;
		}
		return nullptr;
	}
	return node->findChildNode (fromUtf8 (segment));
}

/** The object the "/"-separated path leads to from the start. */
IUnknown* walk (IUnknown* start, const std::string& path)
{
	// Takes one segment at a time: "Rooms/[info/name=Hall]/Speaker" steps through "Rooms",
	// "[info/name=Hall]" and "Speaker". Empty segments are skipped, an empty path gives the start
	// itself, and a step that finds nothing ends the walk with null.
	IUnknown* object = start;
	size_t at = 0;
	while (object && at < path.size ())
	{
		size_t slash = path.find ('/', at);
		// "[...]" may hold a path of its own: the segment ends after its "]".
		if (path[at] == '[')
		{
			size_t close = path.find (']', at);
			// The first "]" closes the segment, so the wanted text cannot contain one. Without any
			// "]" the rest of the path becomes one segment.
			slash = close == std::string::npos ? std::string::npos : path.find ('/', close);
		}
		std::string segment = path.substr (at, slash == std::string::npos ? std::string::npos : slash - at);
		at = slash == std::string::npos ? path.size () : slash + 1;
		if (!segment.empty ())
			object = stepInto (object, segment);
	}
	return object;
}

/** The parameter at the path: the component the path leads to up to its
    last "/", then the parameter of that name. */
IParameter* findParameterIn (IUnknown* start, const std::string& path)
{
	size_t slash = path.rfind ('/');
	// A "]" after the last "/" means the path ends in a bracketed step, as in "List/[a/b=x]", and
	// so names a child and not a parameter.
	if (slash != std::string::npos && path.find (']', slash) != std::string::npos)
		return nullptr;
	IUnknown* owner = slash == std::string::npos ? start : walk (start, path.substr (0, slash));
	std::string name = slash == std::string::npos ? path : path.substr (slash + 1);
	AutoPtr<IParameterSource> source = queryAs<IParameterSource> (owner);
	return source && !name.empty () ? source->findParameter (CString (name.c_str ())) : nullptr;
}

void splitUrl (const std::string& url, std::string& host, std::string& path)
{
	static const std::string kPrefix = "object://";
	std::string rest = url.compare (0, kPrefix.size (), kPrefix) == 0 ? url.substr (kPrefix.size ()) : std::string ();
	size_t slash = rest.find ('/');
	host = rest.substr (0, slash);
	path = slash == std::string::npos ? std::string () : rest.substr (slash + 1);
}

IParameter* findParameter (const std::string& url)
{
	std::string host, path;
	splitUrl (url, host, path);
	IUnknown* start = host.empty () ? nullptr : GetObjectTable ()->getObjectByName (CString (host.c_str ()));
	// The host alone names an object, not a parameter, so an empty path finds nothing.
	return start && !path.empty () ? findParameterIn (start, path) : nullptr;
}

/** One text row per child of the node, a column per parameter path. Each
    column is as wide as its widest text, so that no text is cut at a
    column's edge; what the image has to spare is shared out evenly. */
void renderRows (IObjectNode& node, const std::vector<std::string>& columns, GraphicsImagePort& image)
{
	constexpr int32_t kPadding = 4;
	const GraphicsFont& font = GetGraphicsText ()->getDefaultFont ();
	int32_t width = image.getWidth ();
	int32_t rows = node.countChildren ();
	// All texts are fetched and measured before anything is drawn, because a column's width
	// depends on every row.
	std::vector<std::vector<String>> texts (size_t (std::max (rows, 0)));
	std::vector<int64_t> columnWidths (columns.size (), 0);
	for (int32_t row = 0; row < rows; row++)
	{
		IObjectNode* child = node.getChild (row);
		for (size_t column = 0; column < columns.size (); column++)
		{
			// A missing child or parameter leaves an empty cell, so the later columns stay in
			// line.
			IParameter* param = child ? findParameterIn (child, columns[column]) : nullptr;
			String text = fromUtf8 (param ? shownText (param) : std::string ());
			// Padding counts on both sides: a text 50 wide needs 58.
			int64_t needed = int64_t (GetGraphicsText ()->measureText (text, font).getWidth ()) + 2 * kPadding;
			columnWidths[column] = std::max (columnWidths[column], needed);
			texts[size_t (row)].push_back (text);
		}
	}
	int64_t used = 0;
	for (int64_t columnWidth : columnWidths)
		used += columnWidth;
	if (!columns.empty () && used < width)
	{
		// With an image 400 wide and columns of 100 and 150, 150 is left over and each column
		// gains 75. A remainder of the division stays unused at the right.
		int64_t share = (width - used) / int64_t (columns.size ());
		for (int64_t& columnWidth : columnWidths)
			columnWidth += share;
	}
	for (int32_t row = 0; row < rows; row++)
	{
		int32_t top = row * kRowHeight;
		int64_t left = 0;
		for (size_t column = 0; column < columns.size (); column++)
		{
			// Columns too wide for the image together are cut at its right edge, and one with no
			// room left after its padding is not drawn.
			int64_t right = std::min<int64_t> (left + columnWidths[column], width);
			if (left + kPadding < right)
				image.drawText (Rect {int32_t (left + kPadding), top, int32_t (right), top + kRowHeight},
				                texts[size_t (row)][column], font, Brush::solid (kText), IGraphicsPort::kAlignLeft);
			left = right;
		}
		// The line takes the last pixel row of its text row: y 19 for the first, 39 for the
		// second.
		image.drawLine ({0, top + kRowHeight - 1}, {width, top + kRowHeight - 1}, Pen {Pen::kSolid, kRule, 1.f});
	}
}

std::vector<std::string> splitList (const std::string& text)
{
	std::vector<std::string> parts;
	std::stringstream stream (text);
	std::string part;
	// Empty parts are dropped, so "a,,b" gives "a" and "b". Spaces are kept as part of a name.
	while (std::getline (stream, part, ','))
		if (!part.empty ())
			parts.push_back (part);
	return parts;
}

/** False when the file cannot be opened or read to its end (a folder among them). */
bool readWholeFile (const char* path, std::string& text)
{
	FILE* file = std::fopen (path, "rb");
	if (!file)
		return false;
	char buffer[4096];
	size_t got = 0;
	while ((got = std::fread (buffer, 1, sizeof (buffer), file)) > 0)
		text.append (buffer, got);
	// fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
	bool complete = std::ferror (file) == 0;
	std::fclose (file);
	return complete;
}

std::unique_ptr<ScenarioRunner>& theRunner ()
{
	// Created at the first call, and empty until startFromArguments puts a runner in.
	static std::unique_ptr<ScenarioRunner> runner;
	return runner;
}

// The runner of the command line ends with the run, before the program's
// components do: its views observe them, and a run ended otherwise than by
// its script (a termination signal) still holds them at shut-down.
const Terminator runnerAtShutdown ([] { theRunner ().reset (); }, 2000);

} // namespace

// The state of one run. next is the step in progress, and stepStarted and stepStart time it across
// idle passes. Once finished is set, no further step is tried.
struct ScenarioRunner::State final: OwnedIdleTask
{
	Scenario::Script script;
	std::string outputFolder;
	size_t next = 0;
	bool stepStarted = false;
	int64_t stepStart = 0;
	int64_t created = 0;
	bool firstPass = true;
	bool finished = false;
	int32_t exitCode = 0;
	std::string error;
	// Views by target address and view name, joined by a line break. They live on between steps,
	// so a drop and a later render meet the same view.
	std::map<std::string, AutoPtr<IView>> views;
	/** The item views that hold the selections of lists no view showed. */
	std::vector<AutoPtr<IItemView>> listViews;

	void onIdle () override;

	void finish (int32_t code, const std::string& message);
	/** Lets go of the views it made and of the lists it showed. */
	void releaseViews ();
	void fail (const Scenario::Step& step, const std::string& message)
	{
		finish (kStepFailed, "scenario: line " + std::to_string (step.line) + ": " + message);
	}
	/** True when the step is done; false while it waits or after it failed. */
	bool run (const Scenario::Step& step);
	bool runCommand (const Scenario::Step& step);
	bool runSet (const Scenario::Step& step);
	bool runWait (const Scenario::Step& step);
	bool runDrop (const Scenario::Step& step);
	bool runRender (const Scenario::Step& step);
	bool runSelect (const Scenario::Step& step);
	/** The item view that holds the list's selection: the list's own, or one made for it. */
	IItemView* selectionOf (ListViewModel& list);
	IView* viewFor (const Scenario::Step& step);
	// Milliseconds since the current step was first tried, not since the run began.
	int64_t elapsed () const { return GetSystemTicks () - stepStart; }
};

void ScenarioRunner::State::finish (int32_t code, const std::string& message)
{
	// The first call decides: a later one cannot change the exit code or the error.
	if (finished)
		return;
	finished = true;
	exitCode = code;
	// On success the message is only printed, not kept as an error. A quit step with a non-zero
	// code passes no message, so its error stays empty too.
	error = code == 0 ? std::string () : message;
	if (!message.empty ())
		std::fprintf (code == 0 ? stdout : stderr, "%s\n", message.c_str ());
	// A null argument flushes all output streams, so nothing printed is lost when the program
	// quits.
	std::fflush (nullptr);
	releaseViews ();
	GetGUI ()->removeIdleTask (this);
	GetGUI ()->quit (code);
}

void ScenarioRunner::State::releaseViews ()
{
	// The views go before the program's components do, as its windows would.
	views.clear ();
	// Each view is detached from its list before it is let go, so neither is left pointing at the
	// other.
	for (AutoPtr<IItemView>& view : listViews)
		view->setModel (nullptr);
	listViews.clear ();
}

void ScenarioRunner::State::onIdle ()
{
	if (firstPass)
	{
		firstPass = false;
		std::printf ("scenario: idle %lld ms after start\n", static_cast<long long> (GetSystemTicks () - created));
	}
	if (finished)
		return;
	// Reaching the end counts as success, so a script needs no quit step.
	if (next >= script.steps.size ())
	{
		finish (0, "scenario: end of script");
		return;
	}
	const Scenario::Step& step = script.steps[next];
	if (!stepStarted)
	{
		// The clock starts at the first attempt only; starting it at each pass would keep a
		// waiting step from ever timing out.
		stepStarted = true;
		stepStart = GetSystemTicks ();
	}
	// False means the step waits, to be tried again at the next idle pass, or that it ended the
	// run. next stays where it is in both cases.
	if (!run (step) || finished)
		return;
	if (step.kind == Scenario::Step::kWait || step.kind == Scenario::Step::kFind)
		std::printf ("scenario: line %d done after %lld ms\n", int (step.line), static_cast<long long> (elapsed ()));
	std::fflush (stdout);
	stepStarted = false;
	next++;
}

bool ScenarioRunner::State::run (const Scenario::Step& step)
{
	switch (step.kind)
	{
	case Scenario::Step::kCommand:
		return runCommand (step);
	case Scenario::Step::kSet:
		return runSet (step);
	case Scenario::Step::kWait:
		return runWait (step);
	case Scenario::Step::kFind:
		// The search comes before the time check, so even a limit of 0 ms gets one attempt.
		if (ScenarioRunner::findObject (step.target))
			return true;
		if (elapsed () > step.milliseconds)
			fail (step, step.target + " not found within " + std::to_string (step.milliseconds) + " ms");
		return false;
	case Scenario::Step::kIdle:
		return elapsed () >= step.milliseconds;
	case Scenario::Step::kDrop:
		return runDrop (step);
	case Scenario::Step::kRender:
		return runRender (step);
	case Scenario::Step::kSelect:
		return runSelect (step);
	case Scenario::Step::kQuit:
		std::printf ("scenario: quit %d\n", int (step.exitCode));
		// The step returns false although it succeeded, since the run is over and there is no next
		// step to move to.
		finish (step.exitCode, "");
		return false;
	}
	return false;
}

bool ScenarioRunner::State::runCommand (const Scenario::Step& step)
{
	AutoPtr<ICommandHandler> handler = queryAs<ICommandHandler> (ScenarioRunner::findObject (step.target));
	if (!handler)
	{
		fail (step, step.target + " is no object that takes commands");
		return false;
	}
	CommandMsg command;
	command.category = step.category.c_str ();
	command.name = step.name.c_str ();
	// First a trial run with checkOnly set, which asks whether the command is enabled. This lets
	// the message tell a disabled command from one that was carried out and failed.
	command.checkOnly = true;
	if (!handler->checkCommandCategory (command) || !handler->interpretCommand (command))
	{
		fail (step, step.category + "/" + step.name + " is not enabled at " + step.target);
		return false;
	}
	command.checkOnly = false;
	if (!handler->interpretCommand (command))
	{
		fail (step, step.category + "/" + step.name + " failed at " + step.target);
		return false;
	}
	return true;
}

bool ScenarioRunner::State::runSet (const Scenario::Step& step)
{
	IParameter* param = findParameter (step.target);
	if (!param)
	{
		fail (step, "no parameter " + step.target);
		return false;
	}
	double number = 0;
	// A numeric parameter accepts only text that parses as a number and otherwise fails the step;
	// any other parameter is given the text as it stands.
	if (param->isNumeric () && parseNumber (step.name, number))
		param->setValue (Variant (number), true);
	else if (!param->isNumeric ())
	{
		String text = fromUtf8 (step.name);
		param->setValue (Variant (text.getObject (), true), true);
	}
	else
	{
		fail (step, step.target + " takes a number, not " + step.name);
		return false;
	}
	return true;
}

bool ScenarioRunner::State::runWait (const Scenario::Step& step)
{
	IParameter* param = findParameter (step.target);
	// The parameter is looked up again at each pass, so it may appear while the step waits. One
	// that is missing ends the run only when the time is up.
	if (param && shows (param, step.name))
		return true;
	if (elapsed () > step.milliseconds)
		fail (step, step.target + " did not show " + step.name + " within " + std::to_string (step.milliseconds) +
		                " ms (" + (param ? "it shows " + shownText (param) : std::string ("not found")) + ")");
	return false;
}

// Finds or makes the view for the step's target and name. The step's width and height count only
// when the view is made: after a first step of 400 by 300, a later one of 800 by 600 gets the same
// view at its old size. The map keeps the reference, so callers must not release the result.
IView* ScenarioRunner::State::viewFor (const Scenario::Step& step)
{
	std::string key = step.target + "\n" + step.name;
	auto found = views.find (key);
	if (found != views.end ())
		return found->second;
	AutoPtr<IViewFactory> factory = queryAs<IViewFactory> (ScenarioRunner::findObject (step.target));
	if (!factory)
		return nullptr;
	AutoPtr<IUnknown> made (
		factory->createView (CString (step.name.c_str ()), Variant (), Rect {0, 0, step.width, step.height}));
	AutoPtr<IView> view = queryAs<IView> (made);
	// A result that is no view is let go here and not remembered, so a later step would try again.
	if (!view)
		return nullptr;
	// As the GUI does when a view is put into a window.
	if (AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view))
	{
		GuiEvent attached;
		attached.eventClass = GuiEvent::kView;
		attached.subCode = GuiEvent::kAttached;
		driver->injectEvent (attached);
	}
	views[key] = view;
	return view;
}

bool ScenarioRunner::State::runDrop (const Scenario::Step& step)
{
	auto* item = unknownCast<Object> (ScenarioRunner::findObject (step.item));
	if (!item)
	{
		fail (step, "no object " + step.item);
		return false;
	}
	IView* view = viewFor (step);
	if (!view)
	{
		fail (step, step.target + " makes no view " + step.name);
		return false;
	}
	AutoPtr<ObjectArray> items (new ObjectArray);
	items->setObjectCleanup (true);
	// The array releases its items when it is cleaned up, so the item needs an extra reference to
	// outlive it.
	item->retain ();
	items->add (item);
	AutoPtr<DragOperation> operation (new DragOperation (items->asUnknown ()));
	// The drag has a single point, in the step's own x and y; a view that does not accept the drop
	// there fails the step.
	DragDriver::Outcome outcome = DragDriver::dragOnto (view, operation, {{step.x, step.y}});
	if (!outcome.dropped)
	{
		fail (step, step.name + " did not take " + step.item + " at " + std::to_string (step.x) + "," +
		                std::to_string (step.y));
		return false;
	}
	return true;
}

bool ScenarioRunner::State::runRender (const Scenario::Step& step)
{
	AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (step.width, step.height));
	// The image is painted white first, as rows and views need not cover all of it.
	image->fillRect ({0, 0, step.width, step.height}, Brush::solid (kWhite));
	static const std::string kRows = "rows:";
	// A name such as "rows:name,gain" draws a table of the target's children with these two
	// parameters as columns. Any other name is that of a view to make and draw.
	if (step.name.compare (0, kRows.size (), kRows) == 0)
	{
		AutoPtr<IObjectNode> node = queryAs<IObjectNode> (ScenarioRunner::findObject (step.target));
		if (!node)
		{
			fail (step, "no object " + step.target);
			return false;
		}
		renderRows (*node, splitList (step.name.substr (kRows.size ())), *image);
	}
	else
	{
		IView* view = viewFor (step);
		if (!view)
		{
			fail (step, step.target + " makes no view " + step.name);
			return false;
		}
		ScenarioRunner::renderTree (view, *image);
	}
	// With no output folder the file goes into the current directory.
	std::string path = (outputFolder.empty () ? std::string (".") : outputFolder) + "/" + step.file;
	if (!image->writePng (path.c_str ()))
	{
		fail (step, "cannot write " + path);
		return false;
	}
	std::printf ("scenario: wrote %s\n", path.c_str ());
	return true;
}

IItemView* ScenarioRunner::State::selectionOf (ListViewModel& list)
{
	// A view already showing the list is preferred, so that the choice also appears on screen.
	if (IItemView* shown = list.getItemView ())
		return shown;
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (ViewClasses::kItemView, IItemView::kIID, &made) != kResultOk || !made)
		return nullptr;
	AutoPtr<IItemView> view (static_cast<IItemView*> (made));
	view->setModel (static_cast<IItemModel*> (&list));
	// The list of views keeps the reference; without it the pointer returned below would dangle.
	listViews.push_back (view);
	return view;
}

bool ScenarioRunner::State::runSelect (const Scenario::Step& step)
{
	auto* owner = unknownCast<Component> (ScenarioRunner::findObject (step.target));
	auto* list = owner ? unknownCast<ListViewModel> (owner->getObject (CString (step.list.c_str ()), UID ())) : nullptr;
	// A missing list fails at once, whereas a missing row is waited for, since lists may be filled
	// later.
	if (!list)
	{
		fail (step, step.target + " has no list " + step.list);
		return false;
	}
	int32_t row = 0;
	std::string titles;
	for (; row < list->countItemsInList (); row++)
	{
		std::string title = utf8 (list->getItem (row)->getTitle ());
		// The first row with the title wins if several share it. The titles passed on the way are
		// gathered only for the error message.
		if (title == step.name)
			break;
		titles += (titles.empty () ? "" : ", ") + title;
	}
	if (row >= list->countItemsInList ())
	{
		if (elapsed () > step.milliseconds)
			fail (step, step.list + " of " + step.target + " has no row " + step.name + " within " +
			                std::to_string (step.milliseconds) + " ms (its rows: " + titles + ")");
		return false;
	}
	IItemView* view = selectionOf (*list);
	if (!view)
	{
		fail (step, "no item view for " + step.list);
		return false;
	}
	// A fresh choice, as a click on the row after the list was filled anew.
	ItemIndex index;
	// Takes away the first selected index until none is left. This makes the selection below a
	// change even when the row was already chosen.
	while (view->getSelection ().getIndex (index, 0))
		view->selectItem (index, false);
	view->selectItem (ItemIndex::row (row), true);
	std::printf ("scenario: line %d chose %s\n", int (step.line), step.name.c_str ());
	return true;
}

// ScenarioRunner ------------------------------------------------------------------------------

ScenarioRunner::ScenarioRunner (Scenario::Script script, std::string outputFolder)
: state (new State)
{
	state->script = std::move (script);
	state->outputFolder = std::move (outputFolder);
	state->created = GetSystemTicks ();
}

ScenarioRunner::~ScenarioRunner ()
{
	// The idle task goes first, so the GUI cannot call a state that is being taken apart. This
	// also covers a run that never reached finish.
	GetGUI ()->removeIdleTask (state.get ());
	state->releaseViews ();
}

void ScenarioRunner::start ()
{
	// Nothing runs yet; the first step is tried when the GUI next becomes idle.
	GetGUI ()->addIdleTask (state.get ());
}

void ScenarioRunner::onIdle ()
{
	// Lets a caller make one pass by hand, the same as the GUI's idle call would.
	state->onIdle ();
}

bool ScenarioRunner::isFinished () const
{
	return state->finished;
}

int32_t ScenarioRunner::getExitCode () const
{
	return state->exitCode;
}

const std::string& ScenarioRunner::getError () const
{
	return state->error;
}

IUnknown* ScenarioRunner::findObject (const std::string& url)
{
	std::string host, path;
	splitUrl (url, host, path);
	// An address without the prefix has no host and finds nothing. A host without a path gives the
	// named object itself.
	if (host.empty ())
		return nullptr;
	IUnknown* start = GetObjectTable ()->getObjectByName (CString (host.c_str ()));
	return start ? walk (start, path) : nullptr;
}

// Draws the view first and then its children in order, so later children cover earlier ones. Each
// child is drawn, with its own children, into a bitmap whose origin is the child's corner, and
// then placed at its rectangle in the parent. A child at 10, 20 thus still draws from 0, 0.
void ScenarioRunner::renderTree (IView* view, IGraphicsPort& port)
{
	if (AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view))
		driver->injectEvent (ViewEvents::draw (&port));
	for (int32_t index = 0; index < view->countChildViews (); index++)
	{
		IView* child = view->getChildView (index);
		Rect rect = child->getSize ();
		// A child that is empty or too large is skipped together with everything below it.
		if (rect.isEmpty () || rect.getWidth () > kMaxRenderedChild || rect.getHeight () > kMaxRenderedChild)
			continue;
		AutoPtr<IBitmap> bitmap (
			GetGraphicsService ()->createBitmap (rect.getWidth (), rect.getHeight (), IBitmap::kAlpha, 1.f));
		AutoPtr<IGraphicsPort> childPort (GetGraphicsService ()->createBitmapGraphics (bitmap));
		if (!childPort)
			continue;
		renderTree (child, *childPort);
		port.drawImage (bitmap, {0, 0, rect.getWidth (), rect.getHeight ()}, rect, ImageMode ());
	}
}

IView* ScenarioRunner::findView (const std::string& url, const std::string& viewName) const
{
	// Finds only views that a step has already made, under the same key as viewFor. After the run
	// has finished the map is empty and the result is null.
	auto found = state->views.find (url + "\n" + viewName);
	return found == state->views.end () ? nullptr : found->second.get ();
}

// Returns 0 once a run is started, kNoScenario when neither option is given, and kBadScript after
// printing what went wrong. Other arguments are passed over for the rest of the program.
int32_t ScenarioRunner::startFromArguments (int argc, const char* const* argv)
{
	const char* scriptFile = nullptr;
	const char* output = nullptr;
	for (int i = 1; i < argc; i++)
	{
		std::string argument (argv[i] ? argv[i] : "");
		bool takesValue = argument == "--scenario" || argument == "--output";
		if (!takesValue)
			continue;
		// The next argument is taken as the value whatever it looks like: in "--scenario --output"
		// the script file would be "--output". If an option is repeated, the last one counts.
		if (i + 1 >= argc || argv[i + 1] == nullptr)
		{
			std::fprintf (stderr, "scenario: %s needs a value\n", argument.c_str ());
			return kBadScript;
		}
		(argument == "--scenario" ? scriptFile : output) = argv[++i];
	}
	if (scriptFile == nullptr)
		return output ? (std::fprintf (stderr, "scenario: --output without --scenario\n"), kBadScript) : kNoScenario;
	std::string text;
	if (!readWholeFile (scriptFile, text))
	{
		std::fprintf (stderr, "scenario: cannot read %s\n", scriptFile);
		return kBadScript;
	}
	Scenario::Script script = Scenario::parse (text);
	// The script is parsed in full before anything starts, so a syntax error leaves no step half
	// done.
	if (!script.error.empty ())
	{
		std::fprintf (stderr, "scenario: %s: %s\n", scriptFile, script.error.c_str ());
		return kBadScript;
	}
	// The pictures' folder is made as it is named, its parents with it.
	if (output && *output)
	{
		std::error_code error;
		std::filesystem::create_directories (output, error);
		// Only the folder's presence decides. create_directories reports false for one that
		// already exists, so its result says nothing here.
		if (!std::filesystem::is_directory (output, error))
		{
			std::fprintf (stderr, "scenario: cannot make the output folder %s\n", output);
			return kBadScript;
		}
	}
	// The new runner is built before it replaces an earlier one, whose destructor then removes its
	// idle task and views.
	theRunner () = std::make_unique<ScenarioRunner> (std::move (script), output ? output : "");
	theRunner ()->start ();
	return 0;
}
