// The components' idle pass: every component with idle work of its own gets
// it on each pass, in tree order, as children are added, removed, replaced
// or changed during the pass, and in a copy of a tree.

#include "client/RemoteComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> visits;

class Working: public UniversalComponent
{
public:
	std::function<void ()> during;

	explicit Working (const char* name)
	: UniversalComponent (String (name))
	{}
	Object* clone () const override { return new Working (*this); }

	void onIdle () override
	{
		visits.push_back (MutableCString (getName ()).str ());
		if (during)
			during ();
		UniversalComponent::onIdle ();
	}
	bool hasIdleWork () const override { return true; }
};

UniversalComponent* plain (const char* name)
{
	return new UniversalComponent (String (name));
}

std::vector<std::string> pass (UniversalComponent& root)
{
	visits.clear ();
	root.onIdle ();
	return visits;
}

using Names = std::vector<std::string>;

} // namespace

TEST (IdlePass, FollowsTheTreeAsChildrenComeGoAndAreReplaced)
{
	AutoPtr<UniversalComponent> root (plain ("root"));
	UniversalComponent* quiet = plain ("quiet");
	root->addChild (new Working ("a"));
	root->addChild (quiet);
	root->addChild (new Working ("b"));
	EXPECT_EQ (pass (*root), (Names {"a", "b"}));

	// A working component deep below a quiet one, and one below a plain
	// component (which the pass never enters).
	UniversalComponent* middle = plain ("middle");
	quiet->addChild (middle);
	EXPECT_EQ (pass (*root), (Names {"a", "b"}));
	middle->addChild (new Working ("deep"));
	Component* opaque = new Component (String ("opaque"));
	opaque->addChild (new Working ("hidden"));
	root->addChild (opaque);
	EXPECT_EQ (pass (*root), (Names {"a", "deep", "b"}));

	// Replaced in place by a working class, then by a quiet one.
	ObjectNode* old = root->findChild (String ("b"));
	ASSERT_TRUE (root->removeChild (old));
	old->release ();
	root->insertChild (2, new Working ("b2"));
	EXPECT_EQ (pass (*root), (Names {"a", "deep", "b2"}));
	old = root->findChild (String ("b2"));
	ASSERT_TRUE (root->removeChild (old));
	old->release ();
	root->insertChild (2, plain ("b3"));
	EXPECT_EQ (pass (*root), (Names {"a", "deep"}));

	// A subtree taken out and put under another parent.
	ASSERT_TRUE (quiet->removeChild (middle));
	EXPECT_EQ (pass (*root), (Names {"a"}));
	root->findChild (String ("b3"))->addChild (middle);
	EXPECT_EQ (pass (*root), (Names {"a", "deep"}));

	quiet->removeAll ();
	root->removeAll ();
	EXPECT_EQ (pass (*root), (Names {}));
}

TEST (IdlePass, ChildrenChangedDuringThePassAreWalkedByIndex)
{
	AutoPtr<UniversalComponent> root (plain ("root"));
	auto* first = new Working ("first");
	root->addChild (first);
	root->addChild (plain ("quiet"));
	root->addChild (new Working ("second"));
	bool once = true;
	// The first one's pass takes out the quiet sibling and puts a working one
	// in front of it: the pass goes on at the next index of the new children.
	first->during = [&] {
		if (!once)
			return;
		once = false;
		ObjectNode* quiet = root->findChild (String ("quiet"));
		root->removeChild (quiet);
		quiet->release ();
		root->insertChild (1, new Working ("inserted"));
	};
	EXPECT_EQ (pass (*root), (Names {"first", "inserted", "second"}));
	EXPECT_EQ (pass (*root), (Names {"first", "inserted", "second"}));
}

TEST (IdlePass, ACopyWalksItsOwnChildren)
{
	AutoPtr<UniversalComponent> root (plain ("root"));
	root->addChild (new Working ("a"));
	EXPECT_EQ (pass (*root), (Names {"a"}));
	AutoPtr<UniversalComponent> copy (static_cast<UniversalComponent*> (root->clone ()));
	root->removeAll ();
	EXPECT_EQ (pass (*copy), (Names {"a"}));
	EXPECT_EQ (pass (*root), (Names {}));
}
