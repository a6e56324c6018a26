// A frame of a 1000-item list model drawing 40 rows of check, title and
// level columns through the item view (goal: under 2 ms on the recording
// port; heap blocks a frame counted), and the same frame rendered through
// cairo at 300 x 800 (a figure, no goal), beside the recording port taking
// the same 120 cells as plain text calls.

#include "app/ListViewModel.h"

#include "support/AllocationCounter.h"

#include "platform/gui/ColumnList.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/ItemView.h"
#include "platform/system/PlugInManager.h"
#include "storage/Attributes.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kItems = 1000;
constexpr int32_t kRows = 40;
constexpr int32_t kRowHeight = 20;
const Rect kFrame {0, 0, 300, kRows* kRowHeight};

/** The model in a view scrolled to rows 500 to 539 (drawn at the top). */
struct ListFixture
{
	ListFixture ()
	{
		IColumnList* columns = model->getColumns ();
		columns->addColumn (18, String (), CString ("check"), 0, 0);
		columns->addColumn (200, String ("Name"), CString ("title"), 0, 0);
		columns->addColumn (82, String ("Level"), CString ("level"), 0, 0);
		for (int32_t i = 0; i < kItems; i++)
		{
			auto* item = new ListViewItem (String ("Speaker ").appendIntValue (i));
			item->checked = i % 3 == 0;
			item->enabled = i % 7 != 0;
			item->getDetails ().setAttribute (CString ("level"), Variant (int64_t (-i % 60)));
			model->addItem (item);
		}
		view = GetPlugInManager ()->createObject<IItemView> (ViewClasses::kItemView);
		view->setModel (model);
		driver = queryAs<IItemViewDriver> (view);
		driver->setRowHeight (kRowHeight);
	}
	~ListFixture () { view->setModel (nullptr); }

	void frame (IGraphicsPort* port) { driver->draw (port, {0, 500 * kRowHeight, 300, 540 * kRowHeight}); }

	AutoPtr<ListViewModel> model {new ListViewModel};
	AutoPtr<IItemView> view;
	AutoPtr<IItemViewDriver> driver;
};

void ListViewModel_40RowsOf3Columns_RecordingPort (benchmark::State& state)
{
	ListFixture list;
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort (0));
	list.frame (port); // warms the port's logs
	int64_t blocks = 0;
	int64_t frames = 0;
	for (auto _ : state)
	{
		port->clear ();
		AllocationCounter::Scope scope;
		list.frame (port);
		blocks += AllocationCounter::isAvailable () ? scope.count () : 0;
		frames++;
	}
	state.counters["blocks/frame"] = double (blocks) / double (frames);
	state.counters["calls"] = double (port->countCalls ());
}
BENCHMARK (ListViewModel_40RowsOf3Columns_RecordingPort)->Unit (benchmark::kMicrosecond);

void ListViewModel_40RowsOf3Columns_CairoPort (benchmark::State& state)
{
	ListFixture list;
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (kFrame.right, 540 * kRowHeight));
	for (auto _ : state)
		list.frame (port);
}
BENCHMARK (ListViewModel_40RowsOf3Columns_CairoPort)->Unit (benchmark::kMicrosecond);

void Peer_120PlainTextCalls_RecordingPort (benchmark::State& state)
{
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort (0));
	GraphicsFont font;
	font.face = "Sans";
	font.size = 12;
	const Brush black {Brush::kSolid, {0, 0, 0, 255}};
	String text ("Speaker 512");
	for (auto _ : state)
	{
		port->clear ();
		for (int32_t row = 0; row < kRows; row++)
			for (int32_t column = 0; column < 3; column++)
				port->drawText ({column * 100, row * kRowHeight, column * 100 + 100, (row + 1) * kRowHeight}, text,
				                font, black, 1);
		benchmark::ClobberMemory ();
	}
}
BENCHMARK (Peer_120PlainTextCalls_RecordingPort)->Unit (benchmark::kMicrosecond);

} // namespace
