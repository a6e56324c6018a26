/*
 * Keeps rendered meter and scale images for reuse in two separate caches, each made on first use.
 * A lookup compares keys along a short list; an insertion goes to its front and pushes the oldest
 * insertion off the end. Finding an entry does not move it forward, so frequent use does not
 * protect it.
 */
#include "audioviews/meters/MeterImageCache.h"

#include "core/object/BaseRuntime.h"

namespace {

MeterImageCache* meterCache = nullptr;
ScaleImageCache* scaleCache = nullptr;

/** Newest first, at most max entries. */
template<class Entry>
void insertAtHead (std::vector<AutoPtr<Entry>>& entries, Entry* entry, int32_t max)
{
	if (entry == nullptr)
		return;
	// The list takes its own reference. With a max of 2, inserting C into B, A gives C, B, A, and
	// then A is released.
	entries.insert (entries.begin (), AutoPtr<Entry>::shared (entry));
	while (int32_t (entries.size ()) > max)
		entries.pop_back ();
}

} // namespace

MeterImageCacheEntry::MeterImageCacheEntry (const MeterImageKey& key, const MeterLayout& layout, IImage* meterImage,
                                            IImage* backgroundImage)
: key (key),
  layout (layout),
  meterImage (AutoPtr<IImage>::shared (meterImage)),
  backgroundImage (AutoPtr<IImage>::shared (backgroundImage)),
  style (AutoPtr<IUnknown>::shared (key.style))
{}

MeterImageCache& MeterImageCache::instance ()
{
	if (meterCache == nullptr)
	{
		meterCache = new MeterImageCache;
		BaseRuntime::instance ().keepUntilExit (meterCache, true);
	}
	return *meterCache;
}

MeterImageCache::~MeterImageCache ()
{
	// Only the registered cache clears the pointer, so that instance makes a new cache rather than
	// return a deleted one.
	if (meterCache == this)
		meterCache = nullptr;
}

// The caller does not own the result: a later insert may push it out. Of two entries with equal
// keys the newer one answers.
MeterImageCacheEntry* MeterImageCache::find (const MeterImageKey& key) const
{
	for (const AutoPtr<MeterImageCacheEntry>& entry : entries)
		if (entry->getKey () == key)
			return entry.get ();
	return nullptr;
}

void MeterImageCache::insert (MeterImageCacheEntry* entry)
{
	insertAtHead (entries, entry, kMaxEntries);
}

bool ScaleImageKey::operator== (const ScaleImageKey& other) const
{
	return width == other.width && height == other.height && style == other.style &&
	       contentScale == other.contentScale && backColor == other.backColor && cacheKey == other.cacheKey &&
	       minimum == other.minimum && maximum == other.maximum;
}

// The key compares the style by address, so the entry holds a reference: while it lives, no other
// style can take that address.
ScaleImageCacheEntry::ScaleImageCacheEntry (const ScaleImageKey& key, IImage* scaleImage)
: key (key),
  scaleImage (AutoPtr<IImage>::shared (scaleImage)),
  style (AutoPtr<IUnknown>::shared (key.style))
{}

ScaleImageCache& ScaleImageCache::instance ()
{
	if (scaleCache == nullptr)
	{
		scaleCache = new ScaleImageCache;
		BaseRuntime::instance ().keepUntilExit (scaleCache, true);
	}
	return *scaleCache;
}

ScaleImageCache::~ScaleImageCache ()
{
	if (scaleCache == this)
		scaleCache = nullptr;
}

ScaleImageCacheEntry* ScaleImageCache::find (const ScaleImageKey& key) const
{
	for (const AutoPtr<ScaleImageCacheEntry>& entry : entries)
		if (entry->getKey () == key)
			return entry.get ();
	return nullptr;
}

void ScaleImageCache::insert (ScaleImageCacheEntry* entry)
{
	insertAtHead (entries, entry, kMaxEntries);
}
