/*
 * Checks that a clipboard item stores an object as JSON and restores it from the same data.
 * Parameter containers show the real use, while Probe records what its save and load were given
 * and answers as told. The written bytes are read back by Python's json module, so the format is
 * judged by an independent parser and not only by the item's own reader. Further tests cover the
 * filter, repeated stores and content that cannot be parsed.
 */
#include "app/ClipboardItem.h"

#include "params/IParameter.h"
#include "params/ParamContainer.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

/** Saves count integers "k0".."kN" (or what it was told to fail with) and
    notes the filter that its save and load find. */
class Probe: public Object
{
public:
	int count = 0;
	bool saveAnswer = true;
	bool loadAnswer = true;
	// Mutable because save is const but has to note what it found.
	mutable Object* filterAtSave = nullptr;
	Object* filterAtLoad = nullptr;
	// -1 means that load was never called; an empty archive would give 0.
	int loadedCount = -1;
	int64_t loadedFirst = -1;

	bool save (const Storage& storage) const override
	{
		filterAtSave = storage.getContextObject ("filter");
		for (int i = 0; i < count; i++)
			storage.getAttributes ().setAttribute (MutableCString (("k" + std::to_string (i)).c_str ()),
			                                       Variant (int64_t (1000 + i)));
		return saveAnswer;
	}
	bool load (const Storage& storage) override
	{
		filterAtLoad = storage.getContextObject ("filter");
		loadedCount = storage.getAttributes ().countAttributes ();
		Variant first;
		if (storage.getAttributes ().getAttribute (first, "k0"))
			loadedFirst = first.getInt ();
		return loadAnswer;
	}
};

class FilteredItem: public ClipboardItem
{
public:
	explicit FilteredItem (Object* filter) { setFilter (filter); }
};

// The length comes from the number of bytes written, so the data needs no terminating zero.
std::string contentOf (ClipboardItem& item)
{
	auto& data = item.getData ();
	return std::string (static_cast<const char*> (data.getMemoryAddress ()), data.getBytesWritten ());
}

/** What Python's json module makes of the text: its keys and values, sorted. */
std::string readWithPython (const std::string& json)
{
	// A writable array, because mkstemp replaces the X characters in place with the name it chose.
	char path[] = "/tmp/clipboard-item-XXXXXX";
	int fd = mkstemp (path);
	if (fd < 0)
		return "no file";
	// A short write leaves the output empty, which matches none of the expected texts, so the
	// calling test fails.
	bool written = write (fd, json.data (), json.size ()) == ssize_t (json.size ());
	close (fd);
	std::string output;
	if (written)
	{
		// The -I option keeps environment variables and user packages out of the run. Keys are
		// sorted so that their order in the JSON does not matter, and print ends the line, hence
		// the "\n" in the expected texts. If parsing fails, Python prints nothing to standard
		// output and the result is empty.
		std::string command = std::string ("/usr/bin/python3 -I -c 'import json,sys; "
		                                   "d=json.load(open(sys.argv[1])); "
		                                   "print(\",\".join(\"%s=%s\" % (k, d[k]) for k in sorted(d)))' ") +
		                      path;
		if (FILE* pipe = popen (command.c_str (), "r"))
		{
			char buffer[512];
			while (std::fgets (buffer, sizeof (buffer), pipe))
				output += buffer;
			pclose (pipe);
		}
	}
	unlink (path);
	return output;
}

// Gives source and target the same parameters. Only gain and level are storable; transient is
// there to show what is left out.
void fill (ParamContainer& params)
{
	params.addFloat ("gain", 1, -80., 12.)->setFlag (IParameter::kStorable, true);
	params.addInteger (0, 100, "level", 2)->setFlag (IParameter::kStorable, true);
	params.addInteger (0, 100, "transient", 3);
}

} // namespace

TEST (ClipboardItem, CarriesAParameterContainerAsJson)
{
	AutoPtr<ParamContainer> source (new ParamContainer);
	fill (*source);
	source->lookup ("gain")->setValue (-6.5, false);
	source->lookup ("level")->setValue (int64_t (42), false);
	source->lookup ("transient")->setValue (int64_t (7), false);

	AutoPtr<ClipboardItem> item (new ClipboardItem);
	ASSERT_TRUE (item->storeObject (*source));
	std::string json = contentOf (*item);
	ASSERT_FALSE (json.empty ());
	EXPECT_EQ (json[0], '{');
	// transient was set to 7 in the source but is missing here, because it lacks the storable
	// flag.
	EXPECT_EQ (readWithPython (json), "gain=-6.5,level=42\n");

	AutoPtr<ParamContainer> target (new ParamContainer);
	fill (*target);
	ASSERT_TRUE (item->restoreObject (*target));
	EXPECT_EQ (target->lookup ("gain")->getValue ().getFloat (), -6.5);
	EXPECT_EQ (target->lookup ("level")->getValue ().getInt (), 42);
	// Values that are not storable stay where they were.
	EXPECT_EQ (target->lookup ("transient")->getValue ().getInt (), 0);
}

TEST (ClipboardItem, TheFilterIsTheArchiveContextsFilter)
{
	AutoPtr<Object> filter (new Object);
	AutoPtr<ClipboardItem> filtered (new FilteredItem (filter));
	AutoPtr<Probe> probe (new Probe);
	ASSERT_TRUE (filtered->storeObject (*probe));
	ASSERT_TRUE (filtered->restoreObject (*probe));
	EXPECT_EQ (probe->filterAtSave, filter.get ());
	EXPECT_EQ (probe->filterAtLoad, filter.get ());

	AutoPtr<ClipboardItem> plain (new ClipboardItem);
	AutoPtr<Probe> other (new Probe);
	// Set to a real object beforehand, so that the null expected below proves that load ran and
	// found no filter.
	other->filterAtLoad = filter;
	ASSERT_TRUE (plain->storeObject (*other));
	ASSERT_TRUE (plain->restoreObject (*other));
	EXPECT_EQ (other->filterAtSave, nullptr);
	EXPECT_EQ (other->filterAtLoad, nullptr);
}

TEST (ClipboardItem, AFailingSaveStillWritesWhatItFilled)
{
	AutoPtr<Probe> probe (new Probe);
	probe->count = 1;
	probe->saveAnswer = false;
	AutoPtr<ClipboardItem> item (new ClipboardItem);
	// The answer of save is not passed on: the store succeeds and the one key set before the
	// failure is written as complete JSON.
	EXPECT_TRUE (item->storeObject (*probe));
	EXPECT_EQ (readWithPython (contentOf (*item)), "k0=1000\n");

	// The load's answer is the restore's answer.
	probe->loadAnswer = false;
	EXPECT_FALSE (item->restoreObject (*probe));
	EXPECT_EQ (probe->loadedFirst, 1000);
}

// The item reuses its data, so the second store must leave nothing of the first behind. Remains of
// the 200 keys after the closing brace would make the Python parser reject the text.
TEST (ClipboardItem, ASecondShorterStoreRestoresWhole)
{
	AutoPtr<Probe> large (new Probe);
	large->count = 200;
	AutoPtr<Probe> small (new Probe);
	small->count = 1;
	AutoPtr<ClipboardItem> item (new ClipboardItem);
	ASSERT_TRUE (item->storeObject (*large));
	ASSERT_TRUE (item->storeObject (*small));
	EXPECT_EQ (readWithPython (contentOf (*item)), "k0=1000\n");

	AutoPtr<Probe> target (new Probe);
	ASSERT_TRUE (item->restoreObject (*target));
	EXPECT_EQ (target->loadedCount, 1);
	// Restoring twice reads the same state again.
	ASSERT_TRUE (item->restoreObject (*target));
	EXPECT_EQ (target->loadedFirst, 1000);
}

TEST (ClipboardItem, WhatIsNotAnArchiveRestoresNothing)
{
	// Empty data, plain text, an object and an array that break off, and an object behind bytes
	// that are not valid UTF-8.
	const char* garbage[] = {"", "not json", "{\"k0\": ", "[1, 2", "\xff\xfe{}"};
	for (const char* bytes : garbage)
	{
		SCOPED_TRACE (bytes);
		AutoPtr<ClipboardItem> item (new ClipboardItem);
		item->getData ().write (bytes, int32_t (std::char_traits<char>::length (bytes)));
		AutoPtr<Probe> probe (new Probe);
		EXPECT_FALSE (item->restoreObject (*probe));
		// Still -1, so the content was rejected before load was called and the target stays
		// untouched.
		EXPECT_EQ (probe->loadedCount, -1);
	}
}
