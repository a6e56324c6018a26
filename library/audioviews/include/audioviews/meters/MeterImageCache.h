#pragma once
// Process-wide caches of rendered meter and scale images, so that displays
// of equal size, style, content scale, range and thresholds render once.
// Each holds at most 16 entries, newest first; inserting a 17th releases the
// oldest. Made on first use and kept until exit by the runtime. Main thread
// only.

#include "audioviews/meters/MeterLayout.h"

#include "core/object/Object.h"
#include "core/values/String.h"
#include "platform/gui/GraphicsObjects.h"

#include <cstdint>
#include <vector>

/** What a level meter display's images depend on. */
struct MeterImageKey
{
	int32_t width = 0;
	int32_t height = 0;
	/** The strips drawn: two in loudness mode, else the channel count (0
	    without model). */
	int32_t channels = 0;
	bool loudness = false;
	bool kSystemColours = false;
	/** The visual style object, compared by identity. */
	IUnknown* style = nullptr;
	float contentScale = 1.f;
	Colour backColor;
	bool faderScale = false;
	float minimum = 0;
	float maximum = 0;
	float warning = 0;
	float clip = 0;
	/** The scale's curve and ticks (the model's scale key). */
	String scaleKey;

	bool operator== (const MeterImageKey&) const = default;
};

class MeterImageCacheEntry: public Object
{
public:
	MeterImageCacheEntry (const MeterImageKey& key, const MeterLayout& layout, IImage* meterImage,
	                      IImage* backgroundImage);

	const MeterImageKey& getKey () const { return key; }
	const MeterLayout& getLayout () const { return layout; }
	IImage* getMeterImage () const { return meterImage; }
	IImage* getBackgroundImage () const { return backgroundImage; }

private:
	MeterImageKey key;
	MeterLayout layout;
	AutoPtr<IImage> meterImage;
	AutoPtr<IImage> backgroundImage;
	AutoPtr<IUnknown> style;
};

class MeterImageCache: public Object
{
public:
	static constexpr int32_t kMaxEntries = 16;

	static MeterImageCache& instance ();
	~MeterImageCache () override;

	/** The newest entry with the key; null when none. */
	MeterImageCacheEntry* find (const MeterImageKey& key) const;
	/** At the head (retained); the oldest goes beyond kMaxEntries. */
	void insert (MeterImageCacheEntry* entry);
	int32_t count () const { return int32_t (entries.size ()); }
	/** Releases every entry (tests). */
	void clear () { entries.clear (); }

private:
	std::vector<AutoPtr<MeterImageCacheEntry>> entries;
};

/** What a stand-alone level meter scale's image depends on. */
struct ScaleImageKey
{
	int32_t width = 0;
	int32_t height = 0;
	IUnknown* style = nullptr;
	float contentScale = 1.f;
	Colour backColor;
	String cacheKey;
	float minimum = 0;
	float maximum = 0;

	bool operator== (const ScaleImageKey& other) const;
};

class ScaleImageCacheEntry: public Object
{
public:
	ScaleImageCacheEntry (const ScaleImageKey& key, IImage* scaleImage);

	const ScaleImageKey& getKey () const { return key; }
	IImage* getScaleImage () const { return scaleImage; }

private:
	ScaleImageKey key;
	AutoPtr<IImage> scaleImage;
	AutoPtr<IUnknown> style;
};

class ScaleImageCache: public Object
{
public:
	static constexpr int32_t kMaxEntries = 16;

	static ScaleImageCache& instance ();
	~ScaleImageCache () override;

	ScaleImageCacheEntry* find (const ScaleImageKey& key) const;
	void insert (ScaleImageCacheEntry* entry);
	int32_t count () const { return int32_t (entries.size ()); }
	void clear () { entries.clear (); }

private:
	std::vector<AutoPtr<ScaleImageCacheEntry>> entries;
};
