/*
 * Checks how registry values are set, converted, observed, loaded from configuration files and
 * kept in settings files. Tests of the loader and of RegistryValueObserver work on the global
 * registry, whose values outlast a test, so they use section names of their own; the others create
 * a Registry. MessageCounter stands in as the observer and is removed before it is released.
 */
#include "storage/Loader.h"
#include "storage/PersistentAttributes.h"
#include "storage/Registry.h"
#include "storage/RegistryValueObserver.h"
#include "storage/RegistryValueSaver.h"
#include "storage/Url.h"
#include "storage/XmlSettings.h"
#include "storage/files/TestFolder.h"

#include "core/object/Message.h"

#include <gtest/gtest.h>

using TestSupport::writeFile;

namespace {

/** Counts the messages of one id that a subject sends it. */
class MessageCounter: public Object
{
public:
	explicit MessageCounter (const char* id)
	: id (id)
	{}
	void notify (ISubject* subject, IMessage& message) override
	{
		// Other messages from the same subject are ignored, so the count stands for one kind of
		// signal.
		if (messageIdEquals (message, id))
			count++;
	}
	// Only the pointer is kept, so the text must outlive the counter; the tests pass literals.
	const char* id;
	int count = 0;
};

Url urlOf (const std::string& path)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), IUrl::kFile);
	return url;
}

std::string textOf (const Variant& value)
{
	String text;
	value.toString (text);
	return TestSupport::utf8 (text);
}

// The local String ends with this function, so the Variant has to keep the text object alive by
// itself.
Variant textValue (const char* text)
{
	String string (text);
	return Variant (string.getObject (), true);
}

} // namespace

// "a.b.c" becomes section "a.b" and key "c", and ".k" becomes key "k" in the empty section. An id
// without a dot is not stored under the empty section.
TEST (Registry, ConfigurationFileSetsSectionAndKeySplitAtTheLastDot)
{
	TestSupport::TestFolder folder;
	std::string path = folder / "config.xml";
	writeFile (path, "<?xml version=\"1.0\"?>\n<Configuration>\n"
	                 "  <Attribute id=\"XML.Parsers.definitions\" value=\"FEATURE_A FEATURE_B\"/>\n"
	                 "  <Attribute id=\"a.b.c\" value=\"12\"/>\n"
	                 "  <Attribute id=\".k\" value=\"v\"/>\n"
	                 "  <Attribute id=\"nodot\" value=\"x\"/>\n"
	                 "</Configuration>\n");
	Url url = urlOf (path);
	ASSERT_TRUE (Loader::loadConfigurationFile (url));
	Registry& registry = Registry::getGlobal ();
	Variant value;
	ASSERT_TRUE (registry.getValue (value, "XML.Parsers", "definitions"));
	EXPECT_EQ (textOf (value), "FEATURE_A FEATURE_B");
	ASSERT_TRUE (registry.getValue (value, "a.b", "c"));
	EXPECT_EQ (value.getInt (), 12);
	ASSERT_TRUE (registry.getValue (value, "", "k"));
	EXPECT_EQ (textOf (value), "v");
	// `value` still holds "v" from the read before, so the void check shows that a missed read
	// resets a Variant. The typed reads in a later test leave their output alone instead.
	EXPECT_FALSE (registry.getValue (value, "", "nodot"));
	EXPECT_TRUE (value.isVoid ());

	// A key after a final dot is empty; the registry keeps it after the loader has gone.
	writeFile (path, "<Configuration><Attribute id=\"trail.\" value=\"t\"/></Configuration>");
	ASSERT_TRUE (Loader::loadConfigurationFile (url));
	// The section now has two keys, "" and "other", and the empty one must still be found by
	// itself.
	registry.setValue ("trail", "other", Variant (int32_t (1)));
	ASSERT_TRUE (registry.getValue (value, "trail", ""));
	EXPECT_EQ (textOf (value), "t");

	// A configuration file that does not load adds nothing.
	writeFile (path, "<Configuration><Attribute id=\"late.key\" value=\"1\"/>");
	// The Attribute element is complete and only the end of the root is missing, so values may be
	// taken over only after the whole file has parsed.
	EXPECT_FALSE (Loader::loadConfigurationFile (url));
	EXPECT_FALSE (registry.getValue (value, "late", "key"));
	Url missing = urlOf (folder / "missing.xml");
	EXPECT_FALSE (Loader::loadConfigurationFile (missing));
}

TEST (Registry, SetValueSignalsEveryTimeAndDefaultsNeitherOverwriteNorSignal)
{
	AutoPtr<Registry> registry (new Registry);
	AutoPtr<MessageCounter> counter (new MessageCounter ("changed"));
	registry->addObserver (counter->asObserver ());
	registry->setValue ("s", "k", Variant (int32_t (1)));
	registry->setValue ("s", "k", Variant (int32_t (1)));
	// Setting an equal value signals again: there is no comparison with the old one.
	EXPECT_EQ (counter->count, 2);
	// "k" already has the value 1, so this default is dropped, while the three below fill keys
	// that have none. Neither kind sends a signal.
	registry->setDefaultValue ("s", "k", int32_t (5));
	registry->setDefaultValue ("s", "d", 2.5);
	registry->setDefaultValue ("s", "u", uint32_t (4000000000u));
	registry->setDefaultValue ("s", "t", String ("text"));
	EXPECT_EQ (counter->count, 2);
	Variant value;
	registry->getValue (value, "s", "k");
	EXPECT_EQ (value.getInt (), 1);
	registry->getValue (value, "s", "u");
	// 4000000000 is above the int32_t limit of 2147483647; passed through a signed 32-bit integer
	// it would come back as -294967296.
	EXPECT_EQ (value.getInt (), 4000000000);
	// Locals are destroyed in reverse order, so the counter would go first and leave the registry
	// with an observer that no longer exists.
	registry->removeObserver (counter->asObserver ());
}

TEST (Registry, TypedReadsConvertAndLeaveTheOutputAloneWhenMissing)
{
	AutoPtr<Registry> registry (new Registry);
	registry->setValue ("s", "text", textValue ("abc"));
	registry->setValue ("s", "real", Variant (2.9));
	registry->setValue ("s", "negative", Variant (-2.9));
	registry->setValue ("s", "int", Variant (int32_t (3)));

	struct Case
	{
		const char* key;
		int32_t asInt;
		bool asBool;
		double asDouble;
		const char* asText;
	};
	// Reals are cut toward zero, 2.9 to 2 and -2.9 to -2. Text that is no number reads as 0 and
	// false, and a number read as text gives an empty string, not its digits.
	const Case cases[] = {
		{"text", 0, false, 0., "abc"},
		{"real", 2, true, 2.9, ""},
		{"negative", -2, true, -2.9, ""},
		{"int", 3, true, 3., ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.key);
		// Each output starts with a value that no case expects, so a read that answers true
		// without writing fails the comparison.
		int32_t i = 99;
		bool b = !c.asBool;
		double d = 99.;
		String t ("x");
		EXPECT_TRUE (registry->getValue (i, "s", c.key));
		EXPECT_TRUE (registry->getValue (b, "s", c.key));
		EXPECT_TRUE (registry->getValue (d, "s", c.key));
		EXPECT_TRUE (registry->getValue (t, "s", c.key));
		EXPECT_EQ (i, c.asInt);
		EXPECT_EQ (b, c.asBool);
		EXPECT_DOUBLE_EQ (d, c.asDouble);
		EXPECT_EQ (TestSupport::utf8 (t), c.asText);
	}
	int32_t untouched = 7;
	EXPECT_FALSE (registry->getValue (untouched, "s", "missing"));
	EXPECT_FALSE (registry->getValue (untouched, "other", "int"));
	EXPECT_EQ (untouched, 7);

	// The script method answers the value, or nothing.
	Message call ("getValue", textValue ("s"), textValue ("int"));
	Variant result;
	ASSERT_TRUE (registry->invokeMethod (result, call));
	EXPECT_EQ (result.getInt (), 3);
	// The key is a number instead of text. The method still counts as handled, so invokeMethod
	// answers true, but the 3 from the call before must give way to void.
	Message missing ("getValue", textValue ("s"), Variant (int32_t (1)));
	ASSERT_TRUE (registry->invokeMethod (result, missing));
	EXPECT_TRUE (result.isVoid ());

	// A copy has a store of its own.
	AutoPtr<Registry> copy (static_cast<Registry*> (registry->clone ()));
	copy->setValue ("s", "int", Variant (int32_t (4)));
	registry->getValue (result, "s", "int");
	EXPECT_EQ (result.getInt (), 3);
}

TEST (Registry, AnObserverHearsOnlyItsOwnSectionAndKey)
{
	// The observer is given no registry and listens to the global one, so the values have to be
	// set there.
	AutoPtr<RegistryValueObserver> observer (new RegistryValueObserver ("obs.section", "key"));
	AutoPtr<MessageCounter> counter (new MessageCounter ("changed"));
	observer->addObserver (counter->asObserver ());
	Registry& registry = Registry::getGlobal ();
	registry.setValue ("obs.section", "key", Variant (int32_t (1)));
	registry.setValue ("obs.section", "other", Variant (int32_t (1)));
	// Joined with a dot, this section and key also read "obs.section.key", so the observer must
	// compare the two parts separately. The next call tries a section that merely begins with the
	// observed one.
	registry.setValue ("obs", "section.key", Variant (int32_t (1)));
	registry.setValue ("obs.sectionx", "key", Variant (int32_t (1)));
	EXPECT_EQ (counter->count, 1);
	registry.setValue ("obs.section", "key", Variant (int32_t (2)));
	EXPECT_EQ (counter->count, 2);
	observer->removeObserver (counter->asObserver ());
}

TEST (Registry, ValueSaverRoundTripsThroughASettingsFile)
{
	TestSupport::TestFolder folder;
	Url url = urlOf (folder / "App.settings");
	AutoPtr<Registry> registry (new Registry);
	registry->setValue ("UI", "zoom", Variant (1.25));
	{
		AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
		settings->setUrl (url);
		settings->addSaver (new RegistryValueSaver ("UI", "zoom", registry));
		// The flush is when the saver takes the value from the registry, so "zoom" has to be set
		// before it.
		ASSERT_TRUE (settings->flush ());
		Variant stored;
		// The saver stores the value under section and key joined by a dot, the same form that
		// configuration files use.
		EXPECT_TRUE (RegistryValueSaver::getConfigurationValues (*settings).getAttribute (stored, "UI.zoom"));
	}
	// An empty registry and new settings stand for a later start of the program: 1.25 can only
	// come from the file.
	AutoPtr<Registry> fresh (new Registry);
	AutoPtr<XmlSettings> settings (new XmlSettings (String ("App"), 1));
	settings->setUrl (url);
	settings->addSaver (new RegistryValueSaver ("UI", "zoom", fresh));
	Variant value;
	// Adding the saver reads nothing yet; the value arrives with restore.
	EXPECT_FALSE (fresh->getValue (value, "UI", "zoom"));
	ASSERT_TRUE (settings->restore ());
	ASSERT_TRUE (fresh->getValue (value, "UI", "zoom"));
	EXPECT_DOUBLE_EQ (value.asFloat (), 1.25);
}
