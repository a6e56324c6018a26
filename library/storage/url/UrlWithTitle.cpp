/*
 * Pairs a location with a title that stands in for it as text: comparison and string conversion
 * use the title when there is one and fall back to the native path. Saving adds the title beside
 * what Url itself stores, and loading reads both back.
 */
#include "storage/UrlWithTitle.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"

#include "core/values/Variant.h"

DEFINE_CLASS (UrlWithTitle, Url, "UrlWithTitle");

namespace {

// It only carries data, so archives may make it from a typed object.
const bool recordCompleted = [] {
	UrlWithTitle::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	return true;
}();

} // namespace

UrlWithTitle::UrlWithTitle (IUrl& url, const String& title)
: Url (url),
  title (title)
{}

Object* UrlWithTitle::clone () const
{
	return new UrlWithTitle (*this);
}

int UrlWithTitle::compare (const Object& other) const
{
	String own, others;
	toString (own);
	if (!other.toString (others))
		others.empty ();
	return own.compare (others, true);
}

bool UrlWithTitle::save (const Storage& storage) const
{
	storage.getAttributes ().setAttribute ("title", Variant (title.getObject (), true));
	return Url::save (storage);
}

bool UrlWithTitle::load (const Storage& storage)
{
	// The title changes only when the attribute is found, so loading data without one keeps the
	// title the object already had.
	String text;
	if (storage.getAttributes ().getString ("title", text))
		title = text;
	return Url::load (storage);
}

bool UrlWithTitle::toString (String& text, int flags) const
{
	if (!title.isEmpty ())
		text = title;
	else
	{
		text.empty ();
		getNativePathString (text);
	}
	return true;
}
