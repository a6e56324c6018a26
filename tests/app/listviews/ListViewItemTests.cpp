/*
 * Checks one row of a list: its script properties, comparing and cloning, the drawing of its
 * details, and the conversion of rows to clipboard text. The item tests work on items directly,
 * with a recording port for the drawing. The clipboard tests first get the converter from the
 * clipboard, which needs the start-up steps to have run, and then read the converted stream byte
 * by byte. Setting a property with a value of the wrong kind succeeds and empties the property.
 */
#include "app/ListViewItem.h"

#include "../AppTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/InterfaceList.h"
#include "core/object/ObjectArray.h"
#include "core/values/Variant.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/GraphicsRecordingPort.h"
#include "platform/gui/Image.h"
#include "storage/Attributes.h"
#include "text/streams/IStream.h"

#include <gtest/gtest.h>

#include <vector>

using AppTest::text;

namespace {

/** The converter that the "ListViewItem" start-up step registers. */
IClipboardConverter* itemConverter ()
{
	// Converters are registered by start-up steps, so these run before the search. The converter
	// is then known by what it does: it accepts a list holding one titled item as text.
	BaseRuntime::instance ().runInitializers (101);
	IClipboard* clipboard = GetClipboard ();
	for (int32_t i = 0; i < clipboard->countConverters (); i++)
	{
		IClipboardConverter* converter = clipboard->getConverter (i);
		AutoPtr<InterfaceList> probe (new InterfaceList);
		probe->add ((new ListViewItem ("probe"))->asUnknown (), false);
		if (converter->canConvert (static_cast<IUnknownList*> (probe.get ()), kClipboardTextFormat))
			return converter;
	}
	return nullptr;
}

// Builds a list with one entry for each title; a null title adds a plain Object, which is no list
// item.
AutoPtr<InterfaceList> listOf (std::vector<const char*> titles)
{
	AutoPtr<InterfaceList> list (new InterfaceList);
	for (const char* title : titles)
		list->add (title ? (new ListViewItem (title))->asUnknown () : (new Object)->asUnknown (), false);
	return list;
}

// Reads to the first read that brings no byte. Data that is no stream gives the same empty result
// as an empty stream, so the two cannot be told apart here.
std::vector<uint8_t> bytesOf (IUnknown* data)
{
	std::vector<uint8_t> bytes;
	AutoPtr<IStream> stream = queryAs<IStream> (data);
	if (!stream)
		return bytes;
	// Reading goes on from the current position, so the stream is set to its start first.
	stream->seek (0, IStream::kSeekSet);
	uint8_t byte = 0;
	while (stream->read (&byte, 1) == 1)
		bytes.push_back (byte);
	return bytes;
}

} // namespace

TEST (ListViewItem, ScriptPropertiesTakeOnlyTheirOwnKind)
{
	AutoPtr<ListViewItem> item (new ListViewItem ("Speaker"));
	AutoPtr<Image> image (new Image (16, 16));
	Variant value;

	// A number is no title: the call still answers true, but "Speaker" is replaced by an empty
	// title.
	EXPECT_TRUE (item->setProperty (CString ("title"), Variant (int64_t (42))));
	EXPECT_TRUE (item->getTitle ().isEmpty ());
	EXPECT_TRUE (item->setProperty (CString ("title"), Variant (text ("Näme").getObject (), true)));
	EXPECT_TRUE (item->getProperty (value, CString ("title")));
	String title;
	value.toString (title);
	EXPECT_EQ (title, text ("Näme"));

	struct Case
	{
		const char* what;
		Variant value;
	} removers[] = {
		{"a string", Variant (text ("icon").getObject (), true)},
		{"an object without an image", Variant ((new Object)->asUnknown (), false)},
		{"a number", Variant (3.5)},
	};
	for (Case& c : removers)
	{
		// Puts the icon back before each case, as the case before has removed it.
		EXPECT_TRUE (item->setProperty (CString ("icon"), Variant (image->asUnknown ())));
		EXPECT_EQ (item->getIcon (), static_cast<IImage*> (image.get ()));
		EXPECT_TRUE (item->setProperty (CString ("icon"), c.value)) << c.what;
		EXPECT_EQ (item->getIcon (), nullptr) << c.what;
	}
	// The object of the second case was handed over unshared.
	removers[1].value.getObject ()->release ();
	// Only the test's reference is left: the item has let go of the image after each of the three
	// rounds.
	EXPECT_EQ (image->getRefCount (), 1);

	Variant first;
	Variant second;
	EXPECT_TRUE (item->getProperty (first, CString ("details")));
	EXPECT_TRUE (item->getProperty (second, CString ("details")));
	EXPECT_NE (first.getObject (), nullptr);
	// Both reads have to give the same object, so that what a script sets through one is seen
	// through the other.
	EXPECT_EQ (first.getObject (), second.getObject ());
	EXPECT_FALSE (item->getProperty (value, CString ("unknown")));
}

TEST (ListViewItem, ComparesTitlesCaseSensitivelyAndClonesShareDetails)
{
	AutoPtr<ListViewItem> lower (new ListViewItem ("speaker"));
	AutoPtr<ListViewItem> upper (new ListViewItem ("Speaker"));
	AutoPtr<ListViewItem> same (new ListViewItem ("speaker"));
	EXPECT_NE (lower->compare (*upper), 0);
	EXPECT_EQ (lower->compare (*same), 0);
	// The two directions must differ in sign, which makes the product negative; which title comes
	// first is left open.
	EXPECT_LT (upper->compare (*lower) * lower->compare (*upper), 0);

	lower->getDetails ().setAttribute (CString ("ip"), Variant (int64_t (7)));
	lower->checked = true;
	lower->enabled = false;
	AutoPtr<ListViewItem> copy (static_cast<ListViewItem*> (lower->clone ()));
	EXPECT_EQ (copy->getTitle (), lower->getTitle ());
	EXPECT_TRUE (copy->checked);
	EXPECT_FALSE (copy->enabled);
	// Compares addresses: the copy has the same details object, so an attribute set through one
	// item shows in the other, unlike checked and enabled.
	EXPECT_EQ (&copy->getDetails (), &lower->getDetails ());
	String title;
	EXPECT_TRUE (copy->toString (title));
	EXPECT_EQ (title, String ("speaker"));
}

TEST (ListViewItem, DetailsDrawAsTextOrImageAndMeasureAsText)
{
	AutoPtr<ListViewItem> item (new ListViewItem ("Row"));
	AutoPtr<GraphicsRecordingPort> port (new GraphicsRecordingPort);
	CellDrawInfo info;
	info.port = port;
	info.rect = {0, 0, 100, 20};
	info.style.font.size = 10;
	Rect bounds;

	// An attribute that was never set is the case for false, in drawing and in measuring.
	EXPECT_FALSE (item->drawDetail (info, CString ("ip"), 1));
	EXPECT_FALSE (item->measureDetail (bounds, CString ("ip"), info.style.font));

	item->getDetails ().setAttribute (CString ("level"), Variant (int64_t (-12)));
	item->getDetails ().setAttribute (CString ("empty"), Variant (text ("").getObject (), true),
	                                  IAttributeList::kShare);
	AutoPtr<Object> plain (new Object);
	item->getDetails ().setAttribute (CString ("plain"), Variant (plain->asUnknown (), true), IAttributeList::kShare);
	EXPECT_TRUE (item->drawDetail (info, CString ("level"), 2));
	EXPECT_TRUE (item->drawDetail (info, CString ("empty"), 1));
	EXPECT_TRUE (item->drawDetail (info, CString ("plain"), 1));
	// Three draws answered true, but only the number reaches the port: an empty text and an object
	// without an image draw nothing.
	ASSERT_EQ (port->countCalls (), 1);
	EXPECT_EQ (port->getCall (0).text, String ("-12"));
	EXPECT_EQ (port->getCall (0).alignment, 2);

	EXPECT_TRUE (item->measureDetail (bounds, CString ("level"), info.style.font));
	// Three characters of five units each are 15 wide, and the height is the font size of 10.
	EXPECT_EQ (bounds, (Rect {0, 0, 15, 10}));
	// Measuring knows only text, so it refuses the plain object that drawDetail accepted.
	EXPECT_FALSE (item->measureDetail (bounds, CString ("plain"), info.style.font));
}

TEST (ListViewItemClipboard, TitlesBecomeUtf16LinesWithoutByteOrderMark)
{
	IClipboardConverter* converter = itemConverter ();
	ASSERT_NE (converter, nullptr);

	AutoPtr<InterfaceList> list = listOf ({"A", "", nullptr, "C"});
	EXPECT_TRUE (converter->canConvert (static_cast<IUnknownList*> (list.get ()), kClipboardTextFormat));
	AutoPtr<IUnknown> converted (converter->convert (static_cast<IUnknownList*> (list.get ()), kClipboardTextFormat));
	// The empty title and the plain object are skipped and leave no blank line. What remains is
	// "A", a line feed and "C", two bytes each with the low byte first, six in all.
	EXPECT_EQ (bytesOf (converted), (std::vector<uint8_t> {0x41, 0x00, 0x0A, 0x00, 0x43, 0x00}));

	// Through the clipboard as well, and at flush into the system's text.
	GetClipboard ()->reset ();
	GetClipboard ()->setData (static_cast<IUnknownList*> (list.get ()));
	GetClipboard ()->flush ();
	EXPECT_EQ (GetClipboard ()->getSystemText (), String ("A\nC"));
	// Takes the data off again, as the clipboard is not the test's own.
	GetClipboard ()->reset ();
}

TEST (ListViewItemClipboard, RefusesOtherFormatsDataAndAFirstEmptyTitle)
{
	IClipboardConverter* converter = itemConverter ();
	ASSERT_NE (converter, nullptr);
	const UID otherFormat {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

	// The first list item decides: the plain object is passed over, the empty title comes next,
	// and the list is refused although "B" and "C" follow.
	AutoPtr<InterfaceList> emptyFirst = listOf ({nullptr, "", "B", "C"});
	AutoPtr<InterfaceList> noItems = listOf ({nullptr});
	AutoPtr<InterfaceList> good = listOf ({"A"});
	AutoPtr<ListViewItem> loose (new ListViewItem ("A"));
	EXPECT_FALSE (converter->canConvert (static_cast<IUnknownList*> (emptyFirst.get ()), kClipboardTextFormat));
	EXPECT_FALSE (converter->canConvert (static_cast<IUnknownList*> (noItems.get ()), kClipboardTextFormat));
	EXPECT_FALSE (converter->canConvert (static_cast<IUnknownList*> (good.get ()), otherFormat));
	EXPECT_FALSE (converter->canConvert (nullptr, kClipboardTextFormat));
	EXPECT_EQ (converter->convert (static_cast<IUnknownList*> (good.get ()), otherFormat), nullptr);
	EXPECT_EQ (converter->convert (nullptr, kClipboardTextFormat), nullptr);

	// A lone item is a list of itself to the object model, but not an
	// object list: it is not converted.
	EXPECT_FALSE (converter->canConvert (loose->asUnknown (), kClipboardTextFormat));

	// convert may answer this list with null or with an empty stream; bytesOf gives no bytes for
	// either.
	AutoPtr<IUnknown> none (converter->convert (static_cast<IUnknownList*> (noItems.get ()), kClipboardTextFormat));
	EXPECT_TRUE (bytesOf (none).empty ());
}
