// The room plan's costs: a room of 4 groups x 64 positions laid out (4
// layers of 256 item views each; goal 16 ms), and one drag-over step of a
// placed speaker over a taken cell, which snaps to the grid and searches the
// rings around it against 256 positions (goal 1 ms). No speakers on the
// network: the positions are placeholders.

#include "speaker/app/RoomEditView.h"
#include "speaker/app/SpeakerDragHandler.h"
#include "speaker/app/SpeakerGroup.h"
#include "speaker/app/SpeakerGroupView.h"
#include "speaker/app/SpeakerPosition.h"
#include "speaker/app/SpeakerRoom.h"

#include "app/ViewBox.h"
#include "core/object/ObjectArray.h"
#include "platform/gui/DragOperation.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/View.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char kForms[] = "form SpeakerGroupItem = SpeakerItemView\n"
					  "form SpeakerDragTarget = SpeakerDragTargetView\n"
					  "form SpeakerDragSource = SpeakerDragSourceView\n"
					  "form SpeakerDragTargetInvalid = SpeakerDragInvalidView\n";

struct Theme
{
	Theme ()
	{
		GetThemeManager ()->parseTheme (style, kForms, int64_t (sizeof (kForms) - 1), String ("/"));
		ViewBox::setDefaultStyle (style);
	}
	~Theme ()
	{
		ViewBox::setDefaultStyle (nullptr);
		GetThemeManager ()->unloadTheme (style);
	}
	IVisualStyle* style = nullptr;
};

/** Groups of 64 placeholders each, in rows of 16 cells of 40 units. */
AutoPtr<SpeakerRoom> makeRoom (int32_t groups)
{
	AutoPtr<SpeakerRoom> room (new SpeakerRoom);
	room->removeAllGroups ();
	const int32_t types[] = {SpeakerGroup::kTops, SpeakerGroup::kSubs, SpeakerGroup::kMids, SpeakerGroup::kCustom};
	int32_t made = 0;
	for (int32_t group = 0; group < groups; group++)
	{
		AutoPtr<SpeakerGroup> speakers (new SpeakerGroup (types[group % 4]));
		for (int32_t index = 0; index < 64; index++, made++)
		{
			AutoPtr<SpeakerPosition> position (new SpeakerPosition);
			position->setSpeakerID (String ("P-").appendIntValue (made));
			position->setLocation (10 + (made % 16) * 40, (made / 16) * 40);
			speakers->insertPosition (position, -1);
		}
		room->addGroup (speakers);
	}
	return room;
}

void RoomLayout4x64 (benchmark::State& state)
{
	Theme theme;
	AutoPtr<SpeakerRoom> room = makeRoom (4);
	auto* control = new RoomEditView ({0, 0, 700, 680});
	AutoPtr<IView> view (control->getView ());
	control->setRoom (room);
	for (auto _ : state)
		control->layout ();
	state.counters["itemViews"] = double (control->getSpeakerViews ().size ());
	control->setRoom (nullptr);
}
BENCHMARK (RoomLayout4x64)->Unit (benchmark::kMillisecond);

void DragOverStep256 (benchmark::State& state)
{
	Theme theme;
	// One group of 256 positions: every one is looked at by the place check.
	AutoPtr<SpeakerRoom> room (new SpeakerRoom);
	room->removeAllGroups ();
	AutoPtr<SpeakerRoom> source = makeRoom (4);
	AutoPtr<SpeakerGroup> all (new SpeakerGroup (SpeakerGroup::kTops));
	for (int32_t group = 0; group < source->countGroups (); group++)
		for (int32_t index = 0; index < source->getGroupAt (group)->countPositions (); index++)
		{
			AutoPtr<SpeakerPosition> copy (new SpeakerPosition (*source->getGroupAt (group)->getPositionAt (index)));
			all->insertPosition (copy, -1);
		}
	room->addGroup (all);
	auto* control = new RoomEditView ({0, 0, 700, 680});
	AutoPtr<IView> view (control->getView ());
	control->setRoom (room);

	AutoPtr<ObjectArray> items (new ObjectArray);
	items->setObjectCleanup (true);
	SpeakerPosition* dragged = all->getPositionAt (0);
	dragged->retain ();
	items->add (dragged);
	AutoPtr<DragOperation> operation (new DragOperation (items->asUnknown ()));
	DragEvent event;
	event.operation = operation;
	AutoPtr<IDragHandler> handler (control->createDragHandler (event));
	handler->dragEnter (event);
	// Two taken cells in turn, so that the cache of the last place never answers.
	const Point points[] = {{215, 95}, {255, 135}};
	int32_t step = 0;
	for (auto _ : state)
	{
		event.where = points[step++ & 1];
		benchmark::DoNotOptimize (handler->dragOver (event));
	}
	handler = nullptr;
	control->setRoom (nullptr);
}
BENCHMARK (DragOverStep256)->Unit (benchmark::kMicrosecond);

} // namespace
