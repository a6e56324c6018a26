/*
 * Feeds a small component tree with overlong, malformed and random property names and method
 * arguments. The first test demands exact answers, the second only that the calls return.
 */
#include "app/Component.h"

#include "../AppTestSupport.h"

#include "core/object/Message.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace AppTest;

namespace {

// Builds root/a/b with a parameter "p" on "a". The returned pointer keeps the root, and through it
// the children, alive.
AutoPtr<Component> tree ()
{
	AutoPtr<Component> root (new Component (String ("root")));
	auto* a = new Component (String ("a"));
	root->addComponent (a);
	a->addComponent (new Component (String ("b")));
	a->getParams ().addInteger (0, 9, "p", 1);
	return root;
}

} // namespace

TEST (ComponentBadInput, LongParentPathsAndOddBytesGiveTheTablesAnswers)
{
	AutoPtr<Component> root = tree ();
	// Starting at the deepest node gives "../" two real parents to climb before it runs past the
	// root.
	auto* b = static_cast<Component*> (static_cast<ObjectNode*> (root->findChild (String ("a"))->getChild (0)));
	std::string ups;
	for (int i = 0; i < 2000; i++)
		ups += "../";
	struct Case
	{
		std::string name;
		int64_t answer;
	};
	// The second case climbs from b to the root, passes over 5000 slashes and still finds a/b, so
	// it answers 1. In the first, 2000 steps up leave the tree and give 0.
	const Case cases[] = {
		{"hasChild[" + ups + "]", 0},
		{"hasChild[../../" + std::string (5000, '/') + "a/b]", 1},
		{"hasChild[\xff\xfe/\x01]", 0},
		{"paramValue[" + std::string (10000, 'p') + "]", 0},
		{"paramEnabled[\x80]]]", 0},
		{"hasParam[]", 0},
		{"hasChild[]", 0}, // the path lookup answers no node for the empty path
	};
	for (const Case& c : cases)
	{
		Variant value;
		ASSERT_TRUE (b->getProperty (value, c.name.c_str ())) << c.name.substr (0, 40);
		EXPECT_EQ (value.getInt (), c.answer) << c.name.substr (0, 40);
	}
}

TEST (ComponentBadInput, RandomNamesAndArgumentsNeverCrash)
{
	AutoPtr<Component> root = tree ();
	// The fixed seed repeats the same sequence in each run, so a failing round can be reproduced.
	std::mt19937 random (7);
	const char* prefixes[] = {"", "children[", "hasChild[", "paramValue[", "paramMin[", "hasObject[", "title"};
	for (int round = 0; round < 2000; round++)
	{
		std::string name = prefixes[random () % 7];
		int length = int (random () % 24);
		// Bytes run from 1 to 255. A zero would end the name early when it is passed as a C
		// string.
		for (int i = 0; i < length; i++)
			name += char (1 + random () % 255);
		Variant value;
		root->getProperty (value, name.c_str ());
		Variant result;
		// Whatever the property lookup left in value, perhaps nothing, becomes the first and last
		// argument.
		Message call ((random () & 1) ? "interpretCommand" : "findParameter", value, Variant (int64_t (random ())),
		              Variant (double (random ())), value);
		root->invokeMethod (result, call);
	}
	SUCCEED ();
}
