// The dynamics and EQ curve displays over random component answers and
// mouse input: any level and frequency ranges (reversed, equal, at 0 Hz,
// NaN), thresholds, ratios, knees, band values and responses of any size,
// band counts past the records, view sizes down to nothing, and presses,
// drags, hovers, wheel turns and change signals anywhere and in any order,
// painted on the recording port and into cairo images.
//
// Input: a header (see Header), then 32-bit floats for the values the fakes
// answer, then bytes that each pick one event.

#include "../../../tests/audioviews/displays/DisplayFakes.h"

#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/displays/DynamicsCurveDisplay.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "audioviews/graphics/GraphicsFactory.h"

#include "app/MouseHandler.h"
#include "core/object/Message.h"
#include "platform/gui/View.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace DisplayTests;

struct Header
{
	uint8_t kind;   ///< bit 0: EQ, else dynamics; bit 1: cairo
	uint8_t custom; ///< the style's custom word
	int16_t width;
	int16_t height;
	int8_t bands;
	int8_t reported;
	int8_t filters;
	int8_t type;
};

/** Reads floats in turn, 0 when they run out. */
struct Floats
{
	std::vector<float> values;
	size_t next = 0;
	float operator() () { return next < values.size () ? values[next++] : 0.f; }
};

template<class Display>
void drive (Display* display, const Header& header, const uint8_t* events, size_t count, ISubject* subject)
{
	AutoPtr<IView> view (display->getView ());
	if (!view)
		return;
	int32_t width = std::clamp<int32_t> (header.width, -10, 600);
	int32_t height = std::clamp<int32_t> (header.height, -10, 300);
	view->setSize ({0, 0, width, height}, false);
	display->onEvent (DisplayEvents::make (GuiEvent::kView, GuiEvent::kAttached));
	GraphicsRecordingPort recording;
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (std::max (1, width), std::max (1, height), 1, 1.f));
	AutoPtr<IGraphicsPort> cairo (GraphicsFactory::createBitmapGraphics (bitmap));
	AutoPtr<IMouseHandler> handler;
	for (size_t i = 0; i + 2 < count; i += 3)
	{
		const Point where {(int32_t (events[i + 1]) - 64) * 5, (int32_t (events[i + 2]) - 64) * 3};
		MouseEvent mouse;
		mouse.where = where;
		mouse.keys = 1 | (events[i] & 8);
		switch (events[i] % 8)
		{
		case 0:
			display->onEvent (DisplayEvents::mouse (MouseEvent::kMove, where));
			break;
		case 1:
			if (handler)
				handler->finish (mouse, false);
			handler = display->createMouseHandler (mouse);
			if (handler)
				handler->begin (mouse);
			break;
		case 2:
			if (handler)
				handler->trigger (mouse, events[i] & 16 ? 0 : 1);
			break;
		case 3:
			if (handler)
				handler->finish (mouse, (events[i] & 16) != 0);
			handler = nullptr;
			break;
		case 4:
			display->onEvent (DisplayEvents::wheel (events[i] >> 6, where));
			break;
		case 5:
		{
			static const CString* ids[] = {&DisplaySignals::kDynamicsChanged, &DisplaySignals::kEqBandChanged,
			                               &DisplaySignals::kFilterChanged, &DisplaySignals::kEqCurrentChanged};
			Message message (*ids[events[i + 1] % 4], Variant (int64_t (int8_t (events[i + 2]))));
			subject->signal (message);
			break;
		}
		case 6:
			display->onEvent (DisplayEvents::mouse (MouseEvent::kLeave, where));
			break;
		default:
			recording.clear ();
			display->onEvent (DisplayEvents::draw (header.kind & 2 ? cairo.get () : &recording));
			break;
		}
	}
	if (handler)
		handler->finish (MouseEvent (), true);
	display->onEvent (DisplayEvents::draw (&recording));
	display->onEvent (DisplayEvents::make (GuiEvent::kView, GuiEvent::kRemoved));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	Header header;
	if (size < sizeof (header) + 4)
		return 0;
	std::memcpy (&header, data, sizeof (header));
	data += sizeof (header);
	size -= sizeof (header);
	const size_t floatCount = std::min<size_t> (size / 4, 64);
	Floats floats;
	floats.values.resize (floatCount);
	std::memcpy (floats.values.data (), data, floatCount * 4);
	data += floatCount * 4;
	size -= floatCount * 4;

	const StyleFlags style {16, header.custom};
	if (header.kind & 1)
	{
		AutoPtr<FakeEq> fake (new FakeEq);
		fake->range = {floats (), floats (), floats (), floats ()};
		for (int32_t i = 0, n = std::clamp<int32_t> (header.bands, 0, 12); i < n; i++)
			fake->bands.push_back ({floats (), floats (), floats (), (i & 1) == 0});
		fake->reportedBands = header.reported;
		fake->filterCount = std::clamp<int32_t> (header.filters, -2, 4);
		fake->fixedResponse = (header.type & 1) != 0;
		fake->fixedValue = floats ();
		fake->selected = header.type >> 1;
		fake->current = header.type >> 2;
		drive (new ParamEqCurveDisplay ({}, fake, style), header, data, size, fake->asSubject ());
	}
	else
	{
		AutoPtr<FakeDynamics> fake (new FakeDynamics);
		fake->rangeMin = floats ();
		fake->rangeMax = floats ();
		fake->threshold = floats ();
		fake->ratio = floats ();
		fake->lowRatio = floats ();
		fake->kneeDb = floats ();
		fake->gain = floats ();
		fake->level = floats ();
		fake->type = header.type;
		fake->active = (header.bands & 1) != 0;
		drive (new DynamicsCurveDisplay ({}, fake, style), header, data, size, fake->asSubject ());
	}
	return 0;
}
