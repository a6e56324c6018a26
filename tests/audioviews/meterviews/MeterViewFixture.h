#pragma once
// A level meter view (display or scale) attached to its stand-in view with a
// style from theme text, driven by injected events.

#include "audioviews/graphics/ViewEvents.h"
#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/MeterDisplayModel.h"

#include "../painters/StyleFixture.h"
#include "app/ViewBox.h"
#include "core/object/Message.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ViewTests {

/** A model of a -60..6 dB scale with level, peak and second meters per channel. */
inline AutoPtr<MeterDisplayModel> makeModel (int32_t channels, uint32_t options = MeterDisplayModel::kShowLevel)
{
	AutoPtr<MeterDisplayModel> model (new MeterDisplayModel);
	model->setChannelCount (channels);
	for (int32_t channel = 0; channel < channels; channel++)
		for (int32_t kind = 0; kind < MeterDisplayModel::kMeterKinds; kind++)
			model->createMeter (kind, channel);
	model->setOptions (options);
	return model;
}

/** The view of a control made by the test, its reference held; attaching
    and drawing by injected events. */
template<class Control>
struct MeterView
{
	Control* control = nullptr;
	AutoPtr<IView> view;

	explicit MeterView (Control* made)
	: control (made),
	  view (made->getView ())
	{}

	bool inject (const GuiEvent& event)
	{
		AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
		return driver && driver->injectEvent (event);
	}
	void attach (IVisualStyle* style)
	{
		ViewBox (view).setTheme (style);
		inject (ViewEvents::viewEvent (GuiEvent::kAttached));
	}
	void resize (int32_t width, int32_t height)
	{
		view->setSize (Rect {0, 0, width, height}, false);
		inject (ViewEvents::viewEvent (GuiEvent::kSizeChanged, GuiEvent::wordOf ({width, height})));
	}
	void draw (IGraphicsPort& port) { inject (ViewEvents::draw (&port)); }
};

/** A display of the model, attached with the style of the theme text. */
inline MeterView<LevelMeterDisplay> makeDisplay (MeterDisplayModel* model, int32_t width, int32_t height,
                                                 const std::string& style, bool opaque = true)
{
	MeterView<LevelMeterDisplay> display (new LevelMeterDisplay (model, Rect {0, 0, width, height}, opaque));
	display.attach (styleOf (style));
	return display;
}

/** The bitmaps made while it lives. */
struct BitmapCount
{
	int64_t start = GetGraphicsService ()->countBitmapsCreated ();
	int64_t made () const { return GetGraphicsService ()->countBitmapsCreated () - start; }
};

/** Bitmaps of the recording back end while it lives. */
struct RecordingBitmaps
{
	RecordingBitmaps () { GetGraphicsService ()->setBackEnd (IGraphicsService::kRecording); }
	~RecordingBitmaps () { GetGraphicsService ()->setBackEnd (IGraphicsService::kCairo); }
};

/** An owner that observes: keeps the ids of what it was told. */
class Owner: public Object
{
public:
	std::vector<std::string> ids;
	void notify (ISubject*, IMessage& message) override { ids.emplace_back (message.getID ().str ()); }
};

} // namespace ViewTests
