/*
 * Holds one list row with its title, icon, keyed details and attachment, and draws, measures,
 * clones and exposes it to scripts. The details object is created on the first getDetails() call,
 * while looking up a single detail leaves it absent. A static converter, registered with the
 * clipboard at program start, walks a list and writes the titles of its ListViewItem objects as
 * text. The icon, details and attachment pointers each stand for one reference, which setIcon(),
 * clone() and the destructor keep in balance.
 */
#include "app/ListViewItem.h"

#include "app/Font.h"

#include "core/object/BaseRuntime.h"
#include "core/object/InterfaceList.h"
#include "core/streams/MemoryStreamObject.h"
#include "core/values/Variant.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Image.h"
#include "storage/Attributes.h"
#include "text/strings/TextEncodings.h"
#include "text/textstreams/TextStreamerExports.h"

// By name a plain item with an empty title; the record stays out of the registry.
DEFINE_CLASS_HIDDEN (ListViewItem, Object, "ListViewItem");

namespace {

// These names have to match the strings tested in getProperty() and setProperty().
const ClassRecord::PropertyRow kItemProperties[] = {
	{"title", 0, "string"}, {"icon", 0, "object"}, {"details", 0, "Attributes"}, {nullptr, 0, nullptr}};

// Runs during static initialisation. It has to stay below the class definition macro, because
// statics of one source file are initialised from top to bottom.
const bool recordCompleted = [] {
	ListViewItem::classRecord.setPropertyTable (kItemProperties);
	return true;
}();

/** Turns a list of items into plain text: the titles that are not empty,
    one a line, in UTF-16 little-endian without a byte-order mark. */
class ItemTextConverter final: public IClipboardConverter
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (!object)
			return kInvalidArgument;
		if (iid == IClipboardConverter::kIID || iid == IUnknown::kIID)
		{
			*object = static_cast<IClipboardConverter*> (this);
			// No retain() is needed before handing out the pointer, since the counts of this
			// object are constant.
			return kResultOk;
		}
		*object = nullptr;
		return kNoInterface;
	}
	// One static object for the whole run.
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }

	bool canConvert (IUnknown* data, UIDRef format) override
	{
		if (format != kClipboardTextFormat)
			return false;
		AutoPtr<IUnknownList> list = queryAs<IUnknownList> (data);
		if (!list)
			return false;
		bool convertible = false;
		// The visitor returns false at once, so the first ListViewItem alone decides; a list
		// without one is not convertible.
		forEachItem (list, [&] (ListViewItem& item) {
			convertible = !item.getTitle ().isEmpty ();
			return false;
		});
		return convertible;
	}

	IUnknown* convert (IUnknown* data, UIDRef format) override
	{
		if (format != kClipboardTextFormat)
			return nullptr;
		AutoPtr<IUnknownList> list = queryAs<IUnknownList> (data);
		if (!list)
			return nullptr;
		AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject (8192));
		AutoPtr<ITextStreamer> streamer (CreateTextStreamer (stream, TextEncoding::kUTF16LE, TextLineFormat::kLF,
		                                                     TextStreamerOptions::kNoByteOrderMark));
		if (!streamer)
			return nullptr;
		bool first = true;
		forEachItem (list, [&] (ListViewItem& item) {
			if (item.getTitle ().isEmpty ())
				return true;
			// The newline goes before each title but the first, so "A", "" and "B" become "A", a
			// line feed and "B", with none at the end.
			if (!first)
				streamer->writeNewline ();
			streamer->writeString (item.getTitle (), false);
			first = false;
			return true;
		});
		// detach() passes the stream's reference on to the caller instead of releasing it here.
		return static_cast<IStream*> (stream.detach ());
	}

private:
	/** Calls the visitor with every item of the list (other objects are
	    skipped) while it answers true. */
	template<class Visitor>
	static void forEachItem (IUnknownList* list, Visitor visitor)
	{
		AutoPtr<IIterator> iterator (list->newIteratorUnknown ());
		if (!iterator)
			return;
		while (!iterator->done ())
		{
			auto* item = unknownCast<ListViewItem> (iterator->nextUnknown ());
			if (item && !visitor (*item))
				return;
		}
	}
};

ItemTextConverter textConverter;

bool registerConverter ()
{
	GetClipboard ()->registerConverter (&textConverter);
	return true;
}

void unregisterConverter ()
{
	GetClipboard ()->unregisterConverter (&textConverter);
}

// Both calls use the address of textConverter, so the clipboard drops the same object it was
// given.
const Initializer converterStart (registerConverter, "ListViewItem", 100);
const Terminator converterExit (unregisterConverter, 100);

} // namespace

ListViewItem::ListViewItem (const String& title)
: title (title)
{}

ListViewItem::ListViewItem (const char* title)
{
	// The bytes are read as UTF-8; a null pointer gives an empty title.
	this->title.appendCString (TextEncoding::kUTF8, title ? title : "");
}

ListViewItem::~ListViewItem ()
{
	if (details)
		details->release ();
	if (icon)
		icon->release ();
	if (attachment)
		attachment->release ();
}

void ListViewItem::setIcon (IImage* image)
{
	// Retaining the new image before releasing the old one keeps it alive when both are the same
	// object.
	if (image)
		image->retain ();
	if (icon)
		icon->release ();
	icon = image;
}

Attributes& ListViewItem::getDetails ()
{
	if (!details)
		details = new Attributes;
	return *details;
}

bool ListViewItem::getDetail (Variant& value, const CString& key) const
{
	// Without details this is false and creates nothing, unlike getDetails().
	return details && details->getAttribute (value, key);
}

// The result tells whether the item has a value for the key, not whether anything became visible:
// an empty text still gives true.
bool ListViewItem::drawDetail (const CellDrawInfo& info, const CString& key, int32_t alignment)
{
	Variant value;
	if (!getDetail (value, key))
		return false;
	String text;
	if (value.isObject ())
	{
		// An image is drawn as an icon; another object is shown by the text of its toString(), and
		// plain values by their own text.
		if (AutoPtr<IImage> image = queryAs<IImage> (value.getObject ()))
		{
			ItemModel::drawIcon (info, image, enabled, true);
			return true;
		}
		if (Object* object = Object::fromUnknown (value.getObject ()))
			object->toString (text);
	}
	else
		value.toString (text);
	if (!text.isEmpty ())
		ItemModel::drawTitle (info, text, enabled, 0, alignment);
	return true;
}

bool ListViewItem::measureDetail (Rect& bounds, const CString& key, const GraphicsFont& font) const
{
	Variant value;
	// Objects are not measured, even those drawDetail() can draw; bounds stays as it was.
	if (!getDetail (value, key) || value.isObject ())
		return false;
	String text;
	value.toString (text);
	Font::measureText (bounds, text, Font (font));
	return true;
}

IObject* ListViewItem::getScriptObject ()
{
	// The added reference is for the caller to release.
	retain ();
	return asObject ();
}

int ListViewItem::compare (const Object& other) const
{
	if (other.canCast (classRecord))
		return title.compare (static_cast<const ListViewItem&> (other).title);
	return Object::compare (other);
}

bool ListViewItem::toString (String& text, int) const
{
	text = title;
	return true;
}

Object* ListViewItem::clone () const
{
	auto* copy = new ListViewItem (title);
	copy->enabled = enabled;
	copy->checked = checked;
	copy->attachment = attachment;
	if (attachment)
		attachment->retain ();
	copy->setIcon (icon);
	// The copy shares the details object, so a later change made through one item shows in the
	// other. If there is none yet, each item creates its own later.
	copy->details = details;
	if (details)
		details->retain ();
	return copy;
}

bool ListViewItem::getProperty (Variant& value, const CString& name)
{
	if (name == "title")
	{
		value.clear ();
		value = Variant (title.getObject (), true);
		return true;
	}
	if (name == "icon")
	{
		value = Variant (static_cast<IUnknown*> (icon), true);
		return true;
	}
	if (name == "details")
	{
		// Reading this property creates the details when the item has none.
		value = Variant (getDetails ().asUnknown (), true);
		return true;
	}
	return Object::getProperty (value, name);
}

bool ListViewItem::setProperty (const CString& name, const Variant& value)
{
	if (name == "title")
	{
		// A value that is not a string leaves the title empty and still counts as handled.
		title = String ();
		if (value.isString ())
			value.toString (title);
		return true;
	}
	if (name == "icon")
	{
		// A value that offers no image gives null here, which removes the current icon.
		AutoPtr<IImage> image = queryAs<IImage> (value.getObject ());
		setIcon (image);
		return true;
	}
	return Object::setProperty (name, value);
}
