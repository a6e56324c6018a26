// Pictures of level meters for a person to look at, with real fonts: PNG
// files in the test's temporary folder, and also in the folder that the
// environment variable ZC_METER_SNAPSHOTS names, when it is set. The lit
// columns of a meter are also counted by a Python reader of the PNG file.

#include "audioviews/graphics/GraphicsFactory.h"
#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/LevelMeterScale.h"
#include "audioviews/meters/MeterImageCache.h"

#include "MeterViewFixture.h"
#include "params/ParamList.h"
#include "platform/gui/GraphicsImagePort.h"
#include "platform/gui/GraphicsText.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ViewTests;

namespace {

using Display = MeterView<LevelMeterDisplay>;
using Scale = MeterView<LevelMeterScale>;

/** Real font metrics while it lives. */
struct CairoMetrics
{
	int32_t before = GetGraphicsText ()->getMetrics ();
	CairoMetrics () { GetGraphicsText ()->setMetrics (IGraphicsText::kCairoMetrics); }
	~CairoMetrics () { GetGraphicsText ()->setMetrics (before); }
};

/** The view drawn into a bitmap of its size. */
AutoPtr<IBitmap> picture (const std::function<void (IGraphicsPort&)>& draw, int32_t width, int32_t height)
{
	AutoPtr<IBitmap> bitmap (GraphicsFactory::createBitmap (width, height, IBitmap::kAlpha, 1.f));
	AutoPtr<IGraphicsPort> port (GraphicsFactory::createBitmapGraphics (bitmap));
	draw (*port);
	return bitmap;
}

/** Writes the pictures side by side (or one below the other) with a grey
    gap, into the test folder and the snapshot folder. */
void writeSheet (const TestSupport::TestFolder& folder, const std::string& name,
                 const std::vector<AutoPtr<IBitmap>>& pictures, bool sideBySide)
{
	const int32_t gap = 6;
	int32_t width = 0;
	int32_t height = 0;
	for (const AutoPtr<IBitmap>& p : pictures)
	{
		width = sideBySide ? width + p->getWidth () + gap : std::max (width, p->getWidth ());
		height = sideBySide ? std::max (height, p->getHeight ()) : height + p->getHeight () + gap;
	}
	AutoPtr<GraphicsImagePort> sheet (new GraphicsImagePort (width + 2 * gap, height + 2 * gap));
	sheet->fillRect ({0, 0, width + 2 * gap, height + 2 * gap}, Brush (Brush::kSolid, {96, 96, 96, 255}));
	Point at {gap, gap};
	for (const AutoPtr<IBitmap>& p : pictures)
	{
		sheet->drawImage (p, at);
		(sideBySide ? at.x : at.y) += (sideBySide ? p->getWidth () : p->getHeight ()) + gap;
	}
	EXPECT_TRUE (sheet->writePng ((folder / name).c_str ()));
	if (const char* target = std::getenv ("ZC_METER_SNAPSHOTS"))
		if (*target)
			sheet->writePng ((std::string (target) + "/" + name).c_str ());
}

/** Lit columns (red + green above 150, blue below 100) of a row of a PNG
    file, as a plain Python reader of the file counts them; -1 on failure. */
int countLitByPython (const TestSupport::TestFolder& folder, const std::string& png, int row)
{
	std::string script = folder / "count.py";
	TestSupport::writeFile (script, R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
assert depth == 8 and colour in (2, 6)
bpp = 4 if colour == 6 else 3
raw, stride, rows, prev, at = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp), 0
for y in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
line = rows[int(sys.argv[2])]
print(sum(1 for x in range(width) if line[x * bpp] + line[x * bpp + 1] > 150 and line[x * bpp + 2] < 100))
)");
	std::string command = "/usr/bin/python3 '" + script + "' '" + (folder / png) + "' " + std::to_string (row);
	FILE* pipe = popen (command.c_str (), "r");
	if (!pipe)
		return -1;
	int count = -1;
	if (std::fscanf (pipe, "%d", &count) != 1)
		count = -1;
	pclose (pipe);
	return count;
}

} // namespace

TEST (MeterSnapshots, MetersAtAFewLevelsAsPictures)
{
	CairoMetrics metrics;
	MeterImageCache::instance ().clear ();
	TestSupport::TestFolder folder;
	const float levels[] = {-48.f, -20.f, -6.f, -1.f, 4.f};
	const uint32_t peaks = MeterDisplayModel::kShowLevel | MeterDisplayModel::kShowPeak;

	// Mono and stereo, horizontal, with peak-hold marks above the levels.
	for (int32_t channels : {1, 2})
	{
		AutoPtr<MeterDisplayModel> model = makeModel (channels, peaks);
		Display display = makeDisplay (model, 300, 44,
		                               "metric.ticksize = 2\nmetric.peakhold.strokewidth = 2\n"
		                               "font.textfont = 10 DejaVu Sans\n");
		std::vector<AutoPtr<IBitmap>> sheet;
		for (float level : levels)
		{
			for (int32_t channel = 0; channel < channels; channel++)
			{
				model->setMeterValue (MeterDisplayModel::kLevel, channel, level - 4 * channel);
				model->setMeterValue (MeterDisplayModel::kPeak, channel, level + 3 - 4 * channel);
			}
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 300, 44));
		}
		writeSheet (folder, channels == 1 ? "meter-mono.png" : "meter-stereo.png", sheet, false);
	}

	// Loudness: short-term and momentary, integrated marker.
	{
		AutoPtr<MeterDisplayModel> model = makeModel (1, MeterDisplayModel::kLoudnessMode);
		ParamList list;
		model->createLoudnessParams (list);
		Display display = makeDisplay (model, 300, 44, "metric.ticksize = 2\nfont.textfont = 10 DejaVu Sans\n");
		std::vector<AutoPtr<IBitmap>> sheet;
		for (float level : levels)
		{
			model->setLoudnessValue (MeterDisplayModel::kShortTerm, level);
			model->setLoudnessValue (MeterDisplayModel::kMomentary, level + 3);
			model->setLoudnessValue (MeterDisplayModel::kIntegrated, -23);
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 300, 44));
		}
		writeSheet (folder, "meter-loudness.png", sheet, false);
	}

	// Vertical, with its stand-alone scale beside it.
	{
		AutoPtr<MeterDisplayModel> model = makeModel (2, peaks);
		Display display = makeDisplay (model, 40, 240, "metric.ticksize = 2\nmetric.scalesize = 0\n");
		Scale scale (new LevelMeterScale (model, {0, 0, 30, 240}));
		// The label column is as wide as "scalesize" says, the font size by
		// default: wide enough here for "-12".
		scale.attach (styleOf ("colour.backcolor = #202020\nfont.textfont = 10 DejaVu Sans\nmetric.scalesize = 22\n"));
		std::vector<AutoPtr<IBitmap>> sheet;
		sheet.push_back (picture ([&] (IGraphicsPort& port) { scale.draw (port); }, 30, 240));
		for (float level : levels)
		{
			for (int32_t channel = 0; channel < 2; channel++)
			{
				model->setMeterValue (MeterDisplayModel::kLevel, channel, level - 4 * channel);
				model->setMeterValue (MeterDisplayModel::kPeak, channel, level + 3 - 4 * channel);
			}
			sheet.push_back (picture ([&] (IGraphicsPort& port) { display.draw (port); }, 40, 240));
		}
		writeSheet (folder, "meter-vertical.png", sheet, true);
	}
	MeterImageCache::instance ().clear ();
}

TEST (MeterSnapshots, LitColumnsOfTheWrittenPictureMatchThePosition)
{
	TestSupport::TestFolder folder;
	AutoPtr<MeterDisplayModel> model = makeModel (1);
	Display display = makeDisplay (model, 200, 40, "");
	for (float level : {-60.f, -30.f, -20.f, -6.f, 0.f, 6.f})
	{
		model->setMeterValue (MeterDisplayModel::kLevel, 0, level);
		AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (200, 40));
		port->setMode (0);
		display.draw (*port);
		ASSERT_TRUE (port->writePng ((folder / "level.png").c_str ()));
		int expected = int ((level + 60) / 66.0 * 200 + 0.5);
		EXPECT_NEAR (countLitByPython (folder, "level.png", 14), expected, 1) << level;
	}
}
