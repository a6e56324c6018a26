/*
 * Checks the named tree: paths and lookup, linking and unlinking, deep copies, iteration and the
 * spreading of notifications. A parent owns one reference to each child it links, addChild takes
 * over the caller's, and removeChild gives it back. Most tests start from the small Tree below,
 * whose raw pointers stay valid only while the nodes are linked or otherwise held.
 */
#include "core/object/Message.h"
#include "core/object/ObjectNode.h"
#include "core/values/String.h"

#include "support/AsciiText.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::ascii;

namespace {

/** A root "App" with "Devices/Speaker" and a sibling "Rooms". */
struct Tree
{
	// Only the root is held here. The other three pass to their parents in the constructor and go
	// when the root does.
	AutoPtr<ObjectNode> root {new ObjectNode (String ("App"))};
	ObjectNode* devices = new ObjectNode (String ("Devices"));
	ObjectNode* speaker = new ObjectNode (String ("Speaker"));
	ObjectNode* rooms = new ObjectNode (String ("Rooms"));

	Tree ()
	{
		root->addChild (devices);
		devices->addChild (speaker);
		root->addChild (rooms);
	}
};

// Keeps two failures apart: "(null)" when there is no node, "(false)" when the node cannot give a
// path.
std::string pathOf (IObjectNode* node)
{
	String path;
	if (node == nullptr)
		return "(null)";
	return node->getPath (path) ? ascii (path) : "(false)";
}

} // namespace

TEST (ObjectNode, PathsRunFromTheRootWithoutALeadingSlash)
{
	Tree tree;
	EXPECT_EQ (pathOf (tree.speaker), "App/Devices/Speaker");
	EXPECT_EQ (pathOf (tree.root), "App");
	EXPECT_EQ (tree.speaker->getRoot (), tree.root->asNode ());

	tree.devices->rename (String ());
	EXPECT_EQ (pathOf (tree.speaker), "(false)"); // an unnamed node on the way
	String relative;
	EXPECT_FALSE (tree.root->makeRelativePath (relative, tree.speaker));
	tree.devices->rename (String ("Devices"));
	EXPECT_TRUE (tree.root->makeRelativePath (relative, tree.speaker));
	// The starting node's own name is left out.
	EXPECT_EQ (ascii (relative), "Devices/Speaker");
	// Rooms is a sibling and not below Devices, and a relative path does not climb with "..".
	EXPECT_FALSE (tree.devices->makeRelativePath (relative, tree.rooms));
}

TEST (ObjectNode, LookupPathTakesAnyText)
{
	Tree tree;
	struct Case
	{
		std::string path;
		IObjectNode* from;
		std::string expected;
	};
	std::string deep;
	// 5000 steps down and up again make 10000 segments, so a lookup with a length or depth limit
	// would show up.
	for (int i = 0; i < 5000; i++)
		deep += "Devices/../";
	// Empty segments are skipped, so a leading slash does not jump to the root: "/" from the
	// speaker is the speaker itself. A text with no characters finds nothing, however. ".." above
	// the root fails, and names are matched with their case.
	const Case cases[] = {
		{"/Devices//Speaker/", tree.root, "App/Devices/Speaker"},
		{"Devices/../Rooms", tree.root, "App/Rooms"},
		{"..", tree.root, "(null)"},
		{"../..", tree.devices, "(null)"},
		{"devices", tree.root, "(null)"},
		{"", tree.root, "(null)"},
		{"/", tree.speaker, "App/Devices/Speaker"},
		{"///", tree.root, "App"},
		{deep + "Rooms", tree.root, "App/Rooms"},
		{std::string (10000, '/') + "..", tree.speaker, "App/Devices"},
		{"Devices/Speaker/x", tree.root, "(null)"},
	};
	for (const Case& c : cases)
		EXPECT_EQ (pathOf (c.from->lookupPath (String (c.path.c_str ()))), c.expected) << c.path.substr (0, 40);
}

TEST (ObjectNode, TheScriptMethodFindTakesAnyArgument)
{
	Tree tree;
	String path ("Devices/Speaker");
	const Variant arguments[] = {Variant (path.getObject (), false), Variant (int64_t (1)), Variant (2.5), Variant ()};
	for (size_t i = 0; i < sizeof (arguments) / sizeof (arguments[0]); i++)
	{
		AutoPtr<Message> call (new Message ("find", arguments[i]));
		// The 5 is there to be overwritten: a failed search must still store an object value,
		// namely null.
		Variant result (int64_t (5));
		EXPECT_TRUE (tree.root->invokeMethod (result, *call));
		EXPECT_TRUE (result.isObject ());
		EXPECT_EQ (result.getObject (), i == 0 ? static_cast<IUnknown*> (tree.speaker->asNode ()) : nullptr);
	}
}

TEST (ObjectNode, UniqueChildNamesCountOnFromTheLastTaken)
{
	AutoPtr<ObjectNode> parent (new ObjectNode (String ("P")));
	parent->addChild (new ObjectNode (String ("Group01")));
	parent->addChild (new ObjectNode (String ("Group02")));
	auto* added = new ObjectNode;
	// 01 and 02 are taken, so the new name ends in 03. The node is named before it is added, while
	// it is still loose.
	parent->makeUniqueChildName (added, String ("Group"));
	EXPECT_EQ (ascii (added->getName ()), "Group03");
	parent->addChild (added);
	EXPECT_FALSE (parent->getChild (0)->getName ().isEmpty ());

	EXPECT_FALSE (added->rename (String ("Group01"))); // a sibling has it
	// Its own present name is no clash.
	EXPECT_TRUE (added->rename (String ("Group03")));
	EXPECT_TRUE (added->rename (String ("Other")));
}

TEST (ObjectNode, LinkingRefusesWhatWouldBreakTheTree)
{
	AutoPtr<ObjectNode> first (new ObjectNode (String ("first")));
	AutoPtr<ObjectNode> second (new ObjectNode (String ("second")));
	auto* child = new ObjectNode (String ("child"));
	ASSERT_TRUE (first->addChild (child));
	// A node with a parent has to be removed there first. The refusal leaves both parents as they
	// were.
	EXPECT_FALSE (second->addChild (child));
	EXPECT_FALSE (second->insertChild (0, child));
	EXPECT_EQ (child->getParentNode (), first.get ());
	EXPECT_EQ (second->countChildren (), 0);
	EXPECT_FALSE (first->addChild (nullptr));

	AutoPtr<ObjectNode> loose (new ObjectNode (String ("loose")));
	// Valid positions run from 0 to the number of children. Second has none yet, so 1 is already
	// too far.
	EXPECT_FALSE (second->insertChild (1, loose)); // count + 1
	EXPECT_FALSE (second->insertChild (-1, loose));
	EXPECT_EQ (loose->getParent (), nullptr);
	EXPECT_TRUE (second->insertChild (0, new ObjectNode (String ("b"))));
	// Inserting at 0 pushes b to index 1, which makes 2 the appending position for c.
	EXPECT_TRUE (second->insertChild (0, new ObjectNode (String ("a"))));
	EXPECT_TRUE (second->insertChild (2, new ObjectNode (String ("c")))); // count: appends
	EXPECT_EQ (ascii (second->getChild (0)->getName ()), "a");
	EXPECT_EQ (ascii (second->getChild (2)->getName ()), "c");
	EXPECT_EQ (second->getChild (3), nullptr);

	// removeChild hands the reference back; removeAll releases, but a child
	// held elsewhere survives loose and can be added again.
	child->retain ();
	EXPECT_TRUE (first->removeChild (child));
	EXPECT_FALSE (first->removeChild (child));
	EXPECT_EQ (child->getParent (), nullptr);
	// Still 2: one reference from the retain above and the one that removeChild handed back.
	EXPECT_EQ (child->getRefCount (), 2);
	// Leaves a single reference, which addChild then takes over.
	child->release ();
	first->addChild (child);
	// Without this reference removeAll would destroy the child, and the checks after it would read
	// freed memory.
	child->retain ();
	first->removeAll ();
	EXPECT_EQ (child->getRefCount (), 1);
	EXPECT_EQ (child->getParent (), nullptr);
	// Second takes over the last reference, so no release follows.
	EXPECT_TRUE (second->addChild (child));
}

TEST (ObjectNode, ClonesAreDeepWithNewIdsAndIdsAreStable)
{
	Tree tree;
	UID id = tree.devices->getUID ();
	EXPECT_FALSE (id.isNull ());
	EXPECT_EQ (tree.devices->getUID (), id);

	AutoPtr<ObjectNode> copy (static_cast<ObjectNode*> (tree.devices->clone ()));
	EXPECT_NE (copy->getUID (), id);
	// The copy is the root of its own tree, which is why the path below starts at Devices and not
	// at App.
	EXPECT_EQ (copy->getParent (), nullptr);
	ASSERT_EQ (copy->countChildren (), 1);
	IObjectNode* copiedSpeaker = copy->getChild (0);
	EXPECT_NE (copiedSpeaker, tree.speaker->asNode ());
	EXPECT_EQ (ascii (copiedSpeaker->getName ()), "Speaker");
	EXPECT_EQ (copiedSpeaker->getParent (), copy->asNode ());
	EXPECT_EQ (pathOf (copiedSpeaker), "Devices/Speaker");
}

TEST (ObjectNode, ChildrenAreFoundByNameAndClassAndIterated)
{
	Tree tree;
	EXPECT_EQ (tree.root->findChild (String ("Rooms")), tree.rooms);
	EXPECT_EQ (tree.root->findChild (String ("rooms")), nullptr);
	EXPECT_EQ (tree.root->findChildOfClass (ObjectNode::classRecord), tree.devices);
	EXPECT_EQ (tree.root->indexOfChild (tree.rooms), 1);
	// Only direct children are searched; the speaker is one level further down.
	EXPECT_EQ (tree.root->indexOfChild (tree.speaker), -1);

	// A node without children still returns an iterator, one that is done at once.
	AutoPtr<Iterator> leaves (tree.speaker->newIterator ());
	EXPECT_TRUE (leaves->done ());
	AutoPtr<Iterator> children (tree.root->newIterator ());
	EXPECT_EQ (children->next (), tree.devices);
	EXPECT_EQ (children->next (), tree.rooms);
	EXPECT_TRUE (children->done ());

	void* answered = nullptr;
	ASSERT_EQ (tree.rooms->queryInterface (IObjectNode::kIID, &answered), kResultOk);
	EXPECT_EQ (answered, tree.rooms->asNode ());
	// Drops the reference added by the query; the parent's stays.
	tree.rooms->release ();
	EXPECT_EQ (tree.rooms->getReserved (nullptr), nullptr);
}

TEST (ObjectNode, NotificationsReachTheSubtreeDepthFirst)
{
	struct Listener: ObjectNode
	{
		std::string* log;
		Listener (const char* name, std::string* log)
		: ObjectNode (String (name)),
		  log (log)
		{}
		// Logs the receiver's name, so the text shows both who was reached and in which order.
		void notify (ISubject*, IMessage&) override { *log += ascii (getName ()); }
	};
	std::string log;
	AutoPtr<ObjectNode> root (new ObjectNode (String ("r")));
	auto* a = new Listener ("a", &log);
	root->addChild (a);
	a->addChild (new Listener ("b", &log));
	root->addChild (new Listener ("c", &log));
	Message message ("m");
	root->signalAll (message, true);
	// b comes before c because a's subtree is finished first. The plain root logs nothing.
	EXPECT_EQ (log, "abc");
	log.clear ();
	// False stops at the direct children, so b is left out.
	root->notifyChildren (nullptr, message, false);
	EXPECT_EQ (log, "ac");
}

namespace {

/** A node that iterates something other than its children. */
class GroupsNode: public ObjectNode
{
public:
	using ObjectNode::ObjectNode;
	// Without this override the clone would be a plain ObjectNode and lose the special iterator.
	Object* clone () const override { return new GroupsNode (*this); }
	Iterator* newIterator () const override { return new EmptyIterator; }
};

} // namespace

TEST (ObjectNode, CopiesTakeTheChildrenWhateverTheIteratorWalks)
{
	AutoPtr<GroupsNode> room (new GroupsNode (String ("Room")));
	room->addChild (new ObjectNode (String ("Tops")));
	room->addChild (new ObjectNode (String ("Subs")));
	AutoPtr<Object> copy (room->clone ());
	auto* node = static_cast<ObjectNode*> (copy.get ());
	// A copy made through newIterator would have found no children here, so it has to read the
	// child list directly.
	ASSERT_EQ (node->countChildren (), 2);
	EXPECT_EQ (ascii (node->getChild (0)->getName ()), "Tops");
	EXPECT_EQ (ascii (node->getChild (1)->getName ()), "Subs");
	EXPECT_NE (node->getChild (0), room->getChild (0));
	EXPECT_EQ (node->getChild (1)->getParent (), node->asNode ());
}

TEST (ObjectNode, ANodeIsNeverItsOwnDescendant)
{
	Tree tree;
	EXPECT_FALSE (tree.root->addChild (tree.root));
	// The root lies above the speaker, so linking it here would close a ring and a walk up to the
	// root would not end.
	EXPECT_FALSE (tree.speaker->addChild (tree.root));
	EXPECT_FALSE (tree.speaker->insertChild (0, tree.root));
	EXPECT_FALSE (tree.devices->insertChild (0, tree.devices));
	EXPECT_EQ (tree.root->getParent (), nullptr);
	EXPECT_EQ (tree.speaker->countChildren (), 0);
	EXPECT_EQ (tree.speaker->getRoot (), tree.root->asNode ());
	EXPECT_EQ (pathOf (tree.speaker), "App/Devices/Speaker");

	// Once removed, the former ancestor is loose and may go below.
	ObjectNode* devices = tree.devices;
	// The reference to devices now belongs to the test, which releases it at the end.
	ASSERT_TRUE (tree.root->removeChild (devices));
	EXPECT_TRUE (tree.speaker->addChild (tree.root.get ()));
	tree.root->retain (); // the speaker's array owns one reference now
	EXPECT_EQ (pathOf (tree.rooms), "Devices/Speaker/App/Rooms");
	// Breaks the chain from the top: the speaker goes and gives up its reference to the root,
	// leaving the one held by the tree.
	devices->removeAll ();
	devices->release ();
}
