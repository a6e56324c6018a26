#pragma once
// The room plan's tests: the program's theme (or a theme text of the
// test's own) as the global style, rooms built from groups and positions, a
// room view bound to a room, the recorded drawing of one view, and a whole
// view tree rendered through cairo into a PNG file.

#include "AppTestSupport.h"

#include "speaker/app/RoomEditView.h"
#include "speaker/app/RoomEditor.h"
#include "speaker/app/ScenarioRunner.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"
#include "speaker/app/SpeakerView.h"

#include "speaker/SpeakerLinkManager.h"

#include "app/ViewBox.h"
#include "audioviews/graphics/ViewEvents.h"
#include "core/object/ObjectArray.h"
#include "platform/gui/DragDriver.h"
#include "platform/gui/DragSession.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/Tooltip.h"
#include "platform/gui/UserControlView.h"
#include "platform/system/SignalHandler.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RoomViewTest {

/** The theme's style as the global default while the scope lives. */
class ThemeScope
{
public:
	/** The program's own theme, its pictures beside it. */
	ThemeScope ()
	{
		std::string folder = std::string (ZC_SOURCE_DIR) + "/speaker/app/resources/";
		std::ifstream file (folder + "zeltcontrol.zctheme");
		std::stringstream text;
		text << file.rdbuf ();
		parse (text.str (), folder);
	}
	explicit ThemeScope (const std::string& text) { parse (text); }
	~ThemeScope ()
	{
		ViewBox::setDefaultStyle (nullptr);
		if (style)
			GetThemeManager ()->unloadTheme (style);
	}
	ThemeScope (const ThemeScope&) = delete;
	ThemeScope& operator= (const ThemeScope&) = delete;

	IVisualStyle* get () const { return style; }

private:
	IVisualStyle* style = nullptr;

	void parse (const std::string& text, const std::string& folder = "/")
	{
		EXPECT_EQ (
			GetThemeManager ()->parseTheme (style, text.data (), int64_t (text.size ()), String (folder.c_str ())),
			kResultOk);
		ViewBox::setDefaultStyle (style);
	}
};

/** The room plan's forms alone, without colours, fonts or metrics. */
inline const char* const kFormsOnly = "form SpeakerGroupItem = SpeakerItemView\n"
									  "form SpeakerDragTarget = SpeakerDragTargetView\n"
									  "form SpeakerDragSource = SpeakerDragSourceView\n"
									  "form SpeakerDragTargetInvalid = SpeakerDragInvalidView\n";

inline AutoPtr<SpeakerPosition> positionAt (const char* id, int32_t x, int32_t y)
{
	AutoPtr<SpeakerPosition> made (new SpeakerPosition);
	made->setSpeakerID (String (id));
	made->setLocation (x, y);
	return made;
}

/** A group of the type holding the positions. */
inline AutoPtr<SpeakerGroup> groupOf (int32_t type, const std::vector<AutoPtr<SpeakerPosition>>& positions = {})
{
	AutoPtr<SpeakerGroup> group (new SpeakerGroup (type));
	for (const AutoPtr<SpeakerPosition>& position : positions)
		group->insertPosition (position, -1);
	return group;
}

/** A room of exactly these groups. */
inline AutoPtr<SpeakerRoom> roomOf (const std::vector<AutoPtr<SpeakerGroup>>& groups)
{
	AutoPtr<SpeakerRoom> room (new SpeakerRoom);
	room->removeAllGroups ();
	for (const AutoPtr<SpeakerGroup>& group : groups)
		room->addGroup (group);
	return room;
}

inline void setParam (Object& component, uint32_t tag, int64_t value)
{
	auto* owner = unknownCast<Component> (component.asUnknown ());
	IParameter* param = owner ? owner->getParameterByTag (tag) : nullptr;
	ASSERT_NE (param, nullptr) << tag;
	param->setValue (Variant (value), true);
}

/** Every pending deferred signal (the room's "changed") delivered. */
inline void flushSignals ()
{
	while (GetSignalHandler ()->processPending () > 0)
	{}
}

/** A room view of the size; the test holds its view. */
struct Plan
{
	explicit Plan (const Rect& size)
	: control (new RoomEditView (size)),
	  view (control->getView ())
	{}

	RoomEditView* control;
	AutoPtr<IView> view;

	bool inject (const GuiEvent& event)
	{
		AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
		return driver && driver->injectEvent (event);
	}
	/** A drag of the objects onto the plan along the points. */
	DragDriver::Outcome dragIn (const std::vector<IUnknown*>& objects, const std::vector<Point>& points,
	                            bool drop = true)
	{
		AutoPtr<ObjectArray> container (new ObjectArray);
		for (IUnknown* object : objects)
			if (Object* plain = unknownCast<Object> (object))
			{
				plain->retain ();
				container->add (plain);
			}
		container->setObjectCleanup (true);
		AutoPtr<DragOperation> operation (new DragOperation (container->asUnknown ()));
		return DragDriver::dragOnto (view, operation, points, drop);
	}
	Rect itemRect (size_t index) const { return control->getSpeakerViews ().at (index)->getView ()->getSize (); }
};

/** The calls one view draws of its own. */
inline std::vector<GraphicsRecordingPort::Call> drawnBy (IView* view)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
	if (driver)
		driver->injectEvent (ViewEvents::draw (port));
	return port->getCalls ();
}

/** The view and its children, each child into a bitmap of its own placed
    at its rectangle, as the screen would show them. */
inline void renderTree (IView* view, IGraphicsPort& port)
{
	ScenarioRunner::renderTree (view, port);
}

/** The view tree on a white image written as PNG into the folder and, when
    ZC_METER_SNAPSHOTS names a folder, there as well; the image. */
inline AutoPtr<GraphicsImagePort> snapshot (IView* view, const std::string& folder, const std::string& name)
{
	Rect size = view->getSize ();
	AutoPtr<GraphicsImagePort> image (new GraphicsImagePort (size.getWidth (), size.getHeight ()));
	image->fillRect ({0, 0, size.getWidth (), size.getHeight ()}, Brush::solid ({255, 255, 255, 255}));
	renderTree (view, *image);
	EXPECT_TRUE (image->writePng ((folder + "/" + name + ".png").c_str ()));
	if (const char* target = std::getenv ("ZC_METER_SNAPSHOTS"))
	{
		std::filesystem::create_directories (target);
		EXPECT_TRUE (image->writePng ((std::string (target) + "/" + name + ".png").c_str ()));
	}
	return image;
}

/** Simulated speakers and the speaker list, with the drag driver and the
    press answers reset around each test. */
class PlanFixture: public AppTest::SimFixture
{
protected:
	void SetUp () override
	{
		SimFixture::SetUp ();
		DragDriver::reset ();
		PressClassifier::reset ();
	}
	void TearDown () override
	{
		DragDriver::reset ();
		PressClassifier::reset ();
		SimFixture::TearDown ();
		// The link manager holds the speaker list it observes; with the
		// services gone it lets go, so the next test's list is the only one.
		if (SpeakerLinkManager::peek ())
			SpeakerLinkManager::instance ();
	}
};

} // namespace RoomViewTest
