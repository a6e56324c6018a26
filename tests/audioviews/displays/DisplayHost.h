#pragma once
// A host that places a curve display's view, sized and with a style of its
// own, and drives its events as the GUI would.

#include "DisplayFakes.h"

#include "../painters/StyleFixture.h"

#include "app/MouseHandler.h"
#include "platform/gui/View.h"

#include <memory>
#include <string>

namespace DisplayTests {

/** Places a display's view, sized, with a style of its own, and drives it. */
template<class Display>
struct Host
{
	Display* display;
	AutoPtr<IView> view;

	explicit Host (Display* made, int32_t width = 300, int32_t height = 200, const std::string& style = "")
	: display (made),
	  view (made->getView ())
	{
		view->setSize ({0, 0, width, height}, false);
		ViewBox (view).setOwnStyle (ViewTests::styleOf (style));
	}

	void attach () { display->onEvent (DisplayEvents::make (GuiEvent::kView, GuiEvent::kAttached)); }
	void detach () { display->onEvent (DisplayEvents::make (GuiEvent::kView, GuiEvent::kRemoved)); }
	void resize (int32_t width, int32_t height)
	{
		view->setSize ({0, 0, width, height}, false);
		display->onEvent (
			DisplayEvents::make (GuiEvent::kView, GuiEvent::kSizeChanged, GuiEvent::wordOf ({width, height})));
	}
	void paint (IGraphicsPort* port) { display->onEvent (DisplayEvents::draw (port)); }
	bool hover (Point where) { return display->onEvent (DisplayEvents::mouse (MouseEvent::kMove, where)); }
	bool leave () { return display->onEvent (DisplayEvents::mouse (MouseEvent::kLeave, {})); }
	bool wheel (uint32_t direction, Point where) { return display->onEvent (DisplayEvents::wheel (direction, where)); }

	/** A press at the point; null when the display makes no handler. */
	AutoPtr<IMouseHandler> press (Point where, uint32_t keys = 1)
	{
		MouseEvent event;
		event.where = where;
		event.keys = keys;
		AutoPtr<IMouseHandler> handler (display->createMouseHandler (event));
		if (handler)
			handler->begin (event);
		return handler;
	}
	static void drag (IMouseHandler* handler, Point where, uint32_t keys = 1)
	{
		MouseEvent event;
		event.subCode = MouseEvent::kMove;
		event.where = where;
		event.keys = keys;
		handler->trigger (event, IMouseHandler::kPositionChanged);
	}
	static void release (IMouseHandler* handler, Point where)
	{
		MouseEvent event;
		event.subCode = MouseEvent::kUp;
		event.where = where;
		handler->finish (event, false);
	}
};

} // namespace DisplayTests
