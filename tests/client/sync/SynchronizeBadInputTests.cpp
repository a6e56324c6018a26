// Hostile synchronization and parameter events: the fuzz target's seeds and
// the cases it was written for, run as a regression on every build.

#include "../../../client/fuzz/SynchronizeFuzzer.cpp"

#include "params/IColorParam.h"
#include "params/IListParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int feed (const std::string& bytes)
{
	return LLVMFuzzerTestOneInput (reinterpret_cast<const uint8_t*> (bytes.data ()), bytes.size ());
}

} // namespace

TEST (SynchronizeBadInput, TheFuzzSeedsApplyCleanly)
{
	std::string folder = std::string (ZC_SOURCE_DIR) + "/client/fuzz/seeds/SynchronizeFuzzer";
	DIR* dir = opendir (folder.c_str ());
	ASSERT_NE (dir, nullptr);
	int seeds = 0;
	while (dirent* entry = readdir (dir))
	{
		if (entry->d_name[0] == '.')
			continue;
		std::ifstream in (folder + "/" + entry->d_name, std::ios::binary);
		std::string bytes {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ()};
		EXPECT_EQ (feed (bytes), 0) << entry->d_name;
		seeds++;
	}
	closedir (dir);
	EXPECT_GE (seeds, 3);
}

TEST (SynchronizeBadInput, DeepChildrenWrongTypesAndFloodsOfUnknownPaths)
{
	// "children" nested 10,000 deep: the reader or the walk stops; no crash.
	std::string deep = std::string (1, '\0') + "{\"values\":{}";
	for (int i = 0; i < 10000; i++)
		deep += ",\"children\":{\"eq\":{\"values\":{\"freq\":0.5}";
	for (int i = 0; i < 10000; i++)
		deep += "}}";
	deep += "}";
	EXPECT_EQ (feed (deep), 0);

	for (const char* text :
	     {"\x00{\"values\":{\"volume\":\"text\",\"mode\":[1,2],\"name\":3,\"colour\":-1},\"states\":{\"volume\":\"x\"}"
	      "}",
	      "\x00{\"values\":{\"mode\":0},\"strings\":{\"mode\":-5},\"shared\":{\"strings\":7}}",
	      "\x00{\"values\":{\"gain\":1e400},\"ranges\":{\"gain\":\"none\"}}",
	      "\x01{\"part\":\"..\",\"values\":{\"volume\":1}}", "\x01{\"part\":5}",
	      "\x02{\"paramName\":\"volume\",\"items\":\"x\"}", "\x02{\"paramName\":\"eq/freq\",\"items\":[1,{},null]}"})
		EXPECT_EQ (feed (std::string (text, std::strlen (text + 1) + 1)), 0) << text + 1;

	// 10,000 value events for paths nobody has.
	AutoPtr<FuzzRoot> root = makeTree ();
	ParamValueEvent record {};
	record.type = ParamValueEvent::kType;
	record.size = sizeof (record);
	for (int i = 0; i < 10000; i++)
	{
		std::snprintf (record.path, sizeof (record.path), "nowhere/%d", i);
		record.value = float (i);
		root->applyParamEvent (record);
	}
	// A record shorter than its type says is not read.
	record.size = sizeof (ParameterEvent);
	std::snprintf (record.path, sizeof (record.path), "volume");
	root->applyParamEvent (record);
	EXPECT_EQ (root->countRecentChanges (), 0);
	root->unsubscribe (false);
}

TEST (SynchronizeBadInput, NumbersBeyondEveryIntegerNameNothing)
{
	// Where an integer is needed, a number outside the 64-bit range counts
	// as -1: the colour is 0xFFFFFFFF, the state has its disabled bit, the
	// string list index names no list.
	std::string json = "{\"values\":{\"colour\":1e80,\"volume\":0.5,\"mode\":0},\"states\":{\"volume\":1e300},"
					   "\"strings\":{\"mode\":1e300},\"shared\":{\"strings\":[[\"a\",\"b\"]]}}";
	BlobEvent event {};
	event.type = JsonMessageEvent::kType;
	event.size = sizeof (JsonMessageEvent);
	event.data = reinterpret_cast<const uint8_t*> (json.data ());
	event.length = uint32_t (json.size ());
	AutoPtr<MessageAttributes> message (new MessageAttributes (event));
	message->setId ("Synchronize");
	AutoPtr<FuzzRoot> root = makeTree ();
	IParameter* mode = root->getParams ().lookup ("mode");
	IListParam* list = nullptr;
	ASSERT_EQ (mode->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&list)), kResultOk);
	list->addString (String ("kept"), -1);
	list->release ();
	root->notify (nullptr, *static_cast<IMessage*> (message.get ()));

	IColorParam* colour = nullptr;
	ASSERT_EQ (
		root->getParams ().lookup ("colour")->queryInterface (IColorParam::kIID, reinterpret_cast<void**> (&colour)),
		kResultOk);
	uint32_t value = 0;
	colour->getColor (value);
	colour->release ();
	EXPECT_EQ (value, 0xFFFFFFFFu);
	EXPECT_FALSE (root->getParams ().lookup ("volume")->isEnabled ());
	String first;
	mode->toString (first, Variant (int32_t (0)));
	EXPECT_TRUE (first == String ("kept")) << "no list is named";
	root->unsubscribe (false);
}
