/*
 * Creates crossover displays by view name and connects them to the crossover blocks found by path
 * below the speaker. A block that is not found adds no curve, and the display is still created.
 */
#include "speaker/blocks/XOverViews.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/blocks/XOverDisplay.h"

#include "platform/gui/View.h"

#include <cstdio>
#include <cstring>

namespace {

/** The crossover block at a "/"-separated path below the speaker, or null. */
AutoPtr<IXOverBands> crossoverAt (SpeakerComponent& speaker, const char* path)
{
	// Descends one child per segment, so "output/ch1/xover" takes three steps. A missing child
	// ends the walk with null, and an empty path stays at the speaker.
	ObjectNode* node = &speaker;
	const char* segment = path;
	while (node && *segment)
	{
		const char* end = std::strchr (segment, '/');
		const size_t length = end ? size_t (end - segment) : std::strlen (segment);
		node = node->findChild (String (MutableCString (CString (segment), 0, int32_t (length)).str ()));
		segment += length + (end ? 1 : 0);
	}
	return node ? queryAs<IXOverBands> (node->asUnknown ()) : AutoPtr<IXOverBands> ();
}

} // namespace

IUnknown* createCrossoverView (SpeakerComponent& speaker, const CString& name, const Rect& bounds)
{
	const char* text = name.str ();
	XOverDisplay* display = nullptr;
	if (std::strcmp (text, "XOverDisplay") == 0)
	{
		display = new XOverDisplay (bounds);
		const int32_t outputs = speaker.getOutputCount ();
		// Shows the outputs together in one display, limited to the first four.
		for (int32_t n = 1; n <= outputs && n <= 4; n++)
		{
			char path[32];
			std::snprintf (path, sizeof (path), "output/ch%d/xover", int (n));
			display->addSource (crossoverAt (speaker, path));
		}
	}
	else if (std::strcmp (text, "FilterDisplayIn") == 0)
	{
		display = new XOverDisplay (bounds);
		display->addSource (crossoverAt (speaker, "line/ch1/inputfilters"));
	}
	else if (std::strncmp (text, "FilterDisplayOut", 16) == 0)
	{
		display = new XOverDisplay (bounds);
		char path[32];
		// The last character of the name selects the channel: "FilterDisplayOut3" leads to
		// "output/ch3/xover".
		std::snprintf (path, sizeof (path), "output/ch%c/xover", text[std::strlen (text) - 1]);
		display->addSource (crossoverAt (speaker, path));
	}
	// An unknown name has created no display and returns null.
	return display ? display->getView () : nullptr;
}
