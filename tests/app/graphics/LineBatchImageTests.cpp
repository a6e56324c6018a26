/*
 * Draws a grid through a LineBatch onto a pixel image and checks single pixels, both in memory and
 * after a round trip through a PNG file. Lines collect in the batch, so flush has to run before
 * the pixels are read.
 */
#include "app/LineBatch.h"

#include "platform/gui/GraphicsImagePort.h"
#include "storage/files/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST (LineBatch, AGridFromABatchWithoutAntialiasingLightsWholePixelsOnAnImage)
{
	const Colour white {255, 255, 255, 255};
	const Colour red {255, 0, 0, 255};
	TestSupport::TestFolder folder;
	AutoPtr<GraphicsImagePort> port (new GraphicsImagePort (100, 100));
	ASSERT_TRUE (port->hasImage ());
	// Antialiasing must be on beforehand, or the check after the flush couldn't show that the
	// batch restores it.
	ASSERT_TRUE (port->getMode () & IGraphicsPort::kAntialias);
	port->fillRect ({0, 0, 100, 100}, Brush {Brush::kSolid, white});

	// A small batch, so that the grid is drawn in several calls.
	LineBatch batch (8, Pen {Pen::kSolid, red, 1.f});
	for (int32_t at = 0; at < 100; at += 10)
	{
		batch.addLine (*port, {at, 0}, {at, 99});
		batch.addLine (*port, {0, at}, {99, at});
	}
	batch.flush (*port);
	EXPECT_TRUE (port->getMode () & IGraphicsPort::kAntialias) << "the port's mode is given back";

	std::string path = folder / "batch-grid.png";
	ASSERT_TRUE (port->writePng (path.c_str ()));
	AutoPtr<GraphicsImagePort> read = GraphicsImagePort::readPng (path.c_str ());
	ASSERT_TRUE (read);
	// The points lie on the line at x 10, between lines, on the line at y 90, just below it, and
	// just left of x 10.
	for (const GraphicsImagePort* image : {port.get (), read.get ()})
	{
		EXPECT_EQ (image->getPixel (10, 55), red);
		EXPECT_EQ (image->getPixel (15, 55), white);
		EXPECT_EQ (image->getPixel (55, 90), red);
		EXPECT_EQ (image->getPixel (55, 91), white);
		EXPECT_EQ (image->getPixel (9, 15), white) << "no antialiased neighbours";
	}
}
