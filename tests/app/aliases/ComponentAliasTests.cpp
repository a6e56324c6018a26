/*
 * Tests how an alias stands in for a plug-in object: what it borrows from the object, what it
 * falls back to when the object lacks an interface, and how it gives its reference back. The
 * plug-in objects range from a full component through a bare object to a tree of nodes. Ownership
 * is checked by two numbers, the object's own reference count and the plug-in manager's count of
 * released instances. The manager is shared by all tests, so the fixture resets its records around
 * each one.
 */
#include "app/ComponentAlias.h"

#include "../AppTestSupport.h"

#include "core/factory/ClassFactory.h"
#include "core/object/BaseRuntime.h"
#include "params/IParameter.h"
#include "platform/system/PlugInManager.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

#include <gtest/gtest.h>

using namespace AppTest;

namespace {

/** A component serving as plug-in object: it notes the context it finds
    through its alias and answers initialize as told. */
class PlugInComponent: public Component
{
public:
	explicit PlugInComponent (const char* name, tresult answer = kResultOk)
	: Component (String (name)),
	  answer (answer)
	{
		// One parameter, reachable by name as "volume" and by tag as 101, shows whether the alias
		// forwards both lookups.
		getParams ().addInteger (0, 10, CString ("volume"), 101);
	}

	tresult initialize (IUnknown* context) override
	{
		given = context;
		// The alias passes itself as context, so the real one behind it is resolved first and goes
		// to the base class. Both are noted before the answer is checked, so a failing object
		// records them too.
		resolved = resolveAliasContext (*this, context);
		if (answer != kResultOk)
			return answer;
		return Component::initialize (resolved);
	}

	tresult terminate () override
	{
		terminations++;
		return Component::terminate ();
	}

	// Plain pointers without a reference: compare them only while the alias and the context still
	// live.
	IUnknown* given = nullptr;
	IUnknown* resolved = nullptr;
	int32_t terminations = 0;
	tresult answer;
};

/** A plain object: none of the component interfaces. */
class BareObject: public Object
{
public:
	DECLARE_CLASS (BareObject, Object)
};

/** A plug-in object of a class that a registered factory describes. */
class DescribedObject: public Object
{
public:
	DECLARE_CLASS (DescribedObject, Object)
};

constexpr UID kDescribedClass {0x7E0A2C11, 0x55B3, 0x4C7D, 0x9A, 0x10, 0x3E, 0x8F, 0x21, 0x6B, 0xD4, 0x02};

/** An alias tree whose plug-in nodes named "skip" cannot be aliased. */
class PickyAlias: public DeepComponentAlias
{
public:
	// Null leaves the node out of the alias tree. The children are picky as well, so the rule
	// holds at every depth.
	ComponentAlias* createChildAlias (IObjectNode* child) override
	{
		if (child->getName () == String ("skip"))
			return nullptr;
		return new PickyAlias;
	}
};

// A null node gives "(none)", so a failed lookup shows up as a wrong name instead of a crash.
std::string nameOf (IObjectNode* node)
{
	return node ? MutableCString (node->getName (), TextEncoding::kUTF8).str () : "(none)";
}

class ComponentAliasTest: public ::testing::Test
{
protected:
	IPlugInManager* manager = GetPlugInManager ();
	void SetUp () override { manager->resetRecords (); }
	// Runs after the test's local pointers are gone, so their late releases are wiped as well.
	void TearDown () override { manager->resetRecords (); }
};

} // namespace

DEFINE_CLASS_HIDDEN (BareObject, Object, "BareObject");
DEFINE_CLASS_HIDDEN (DescribedObject, Object, "DescribedObject");

TEST_F (ComponentAliasTest, WithoutAPlugInObjectTheAliasIsAPlainComponent)
{
	AutoPtr<ComponentAlias> alias (new ComponentAlias (String ("Alias")));
	std::vector<std::string> journal;
	auto* child = new LoggingComponent ("Child", journal);
	child->category = "Edit";
	alias->addComponent (child);

	EXPECT_FALSE (alias->hasPlugIn ());
	// With no object to ask, the alias answers with zero, null or "not implemented", while saving
	// and loading nothing counts as success.
	EXPECT_EQ (alias->countParameters (), 0);
	EXPECT_EQ (alias->getParameterAt (0), nullptr);
	EXPECT_EQ (alias->findParameter ("volume"), nullptr);
	EXPECT_EQ (alias->getParameterByTag (101), nullptr);
	EXPECT_EQ (alias->createView ("View", Variant (), Rect ()), nullptr);
	EXPECT_EQ (alias->lookupService ("Service"), nullptr);
	EXPECT_EQ (alias->appendContextMenu (nullptr), kNotImplemented);
	EXPECT_TRUE (alias->canTerminate ());
	AutoPtr<Attributes> attributes (new Attributes);
	EXPECT_TRUE (alias->save (Storage (*attributes)));
	EXPECT_TRUE (alias->load (Storage (*attributes)));
	EXPECT_EQ (alias->findChildNode (String ("plugInUnknown")), nullptr);
	EXPECT_EQ (alias->getClassUID (), ComponentAlias::classRecord.getClassUID ());

	CommandMsg command;
	command.category = "Edit";
	command.name = "Copy";
	// The alias has no category of its own set here; the match comes from the child, and the
	// command then runs there.
	EXPECT_TRUE (alias->checkCommandCategory (command));
	EXPECT_TRUE (alias->interpretCommand (command));
	// Compared before initialize and terminate, which would add the child's own entries to the
	// journal.
	EXPECT_EQ (journal, (std::vector<std::string> {"run Child"}));

	EXPECT_EQ (alias->initialize (nullptr), kResultOk);
	EXPECT_EQ (alias->terminate (), kResultOk);
	alias = nullptr;
	// Destroying an alias that never had an object must not trouble the manager.
	EXPECT_EQ (manager->countReleasedInstances (), 0);
}

TEST_F (ComponentAliasTest, AComponentLendsItsNameIdAndParametersAndSeesTheContext)
{
	AutoPtr<PlugInComponent> plugIn (new PlugInComponent ("Equalizer"));
	UID plugInId = plugIn->getUID ();
	AutoPtr<ComponentAlias> alias (new ComponentAlias);
	EXPECT_TRUE (alias->setPlugInUnknown (plugIn->asUnknown ()));
	EXPECT_EQ (nameOf (alias->asNode ()), "Equalizer");
	EXPECT_EQ (alias->getUID (), plugInId);
	EXPECT_EQ (alias->countParameters (), 1);
	EXPECT_NE (alias->findParameter ("volume"), nullptr);
	// Name and tag must lead to the very same parameter, not to two copies.
	EXPECT_EQ (alias->getParameterByTag (101), alias->findParameter ("volume"));

	EXPECT_EQ (alias->findChildNode (String ("plugInUnknown")), plugIn->asNode ());
	// The special name for the object is matched by case.
	EXPECT_EQ (alias->findChildNode (String ("pluginunknown")), nullptr);

	AutoPtr<Component> context (new Component (String ("Context")));
	EXPECT_EQ (alias->initialize (context->asUnknown ()), kResultOk);
	// The object is initialized with the alias as its context and reaches the outer component only
	// by resolving it.
	EXPECT_EQ (Object::fromUnknown (plugIn->given), alias.get ());
	EXPECT_EQ (plugIn->resolved, context->asUnknown ());
	// The qualified call reads what the base class stored, the next one what the alias itself
	// answers; they must agree.
	EXPECT_EQ (alias->Component::getContext (), context->asUnknown ());
	EXPECT_EQ (alias->getContext (), context->asUnknown ());
	EXPECT_EQ (resolveAliasContext (*context, alias->asUnknown ()), alias->asUnknown ()); // not its alias

	EXPECT_EQ (alias->terminate (), kResultOk);
	EXPECT_EQ (plugIn->terminations, 1);
	EXPECT_EQ (alias->Component::getContext (), nullptr);

	alias = nullptr;
	// It is the alias's destruction, not terminate, that hands the object to the manager.
	EXPECT_EQ (manager->countReleasedInstances (), 1);
}

TEST_F (ComponentAliasTest, APlugInThatFailsToInitializeLeavesTheAliasUninitializedWithItsCode)
{
	AutoPtr<PlugInComponent> plugIn (new PlugInComponent ("Broken", kInvalidArgument));
	AutoPtr<ComponentAlias> alias (new ComponentAlias);
	alias->setPlugInUnknown (plugIn->asUnknown ());
	std::vector<std::string> journal;
	alias->addComponent (new LoggingComponent ("Child", journal));
	AutoPtr<Component> context (new Component (String ("Context")));

	EXPECT_EQ (alias->initialize (context->asUnknown ()), kInvalidArgument);
	EXPECT_EQ (alias->getContext (), nullptr);
	// The child has no "init" entry: it is not started once the object has failed, but terminate
	// still reaches it.
	EXPECT_EQ (journal, (std::vector<std::string> {"term Child"}));
}

TEST_F (ComponentAliasTest, ANewPlugInObjectReplacesTheOldWithoutTheManager)
{
	AutoPtr<PlugInComponent> first (new PlugInComponent ("First"));
	AutoPtr<PlugInComponent> second (new PlugInComponent ("Second"));
	AutoPtr<ComponentAlias> alias (new ComponentAlias);
	alias->setPlugInUnknown (first->asUnknown ());
	alias->setPlugInUnknown (second->asUnknown ());
	// Replacing an object drops the alias's reference directly. The manager comes in only when an
	// alias dies still holding one, so neither this swap nor the null further down is counted.
	EXPECT_EQ (manager->countReleasedInstances (), 0);
	EXPECT_EQ (nameOf (alias->asNode ()), "Second");
	// The remaining reference is the test's own pointer.
	EXPECT_EQ (first->getRefCount (), 1);
	alias->setPlugInUnknown (nullptr);
	EXPECT_FALSE (alias->hasPlugIn ());
	EXPECT_EQ (manager->countReleasedInstances (), 0);
}

TEST_F (ComponentAliasTest, PlugInObjectsAnsweringSomeOrNoInterfacesFallBack)
{
	AutoPtr<BareObject> bare (new BareObject);
	AutoPtr<ComponentAlias> alias (new ComponentAlias (String ("Kept")));
	EXPECT_TRUE (alias->setPlugInUnknown (bare->asUnknown ()));
	EXPECT_TRUE (alias->hasPlugIn ());
	EXPECT_EQ (nameOf (alias->asNode ()), "Kept"); // no node, no description: the name stays
	EXPECT_EQ (alias->countParameters (), 0);
	EXPECT_EQ (alias->createView ("View", Variant (), Rect ()), nullptr);
	EXPECT_TRUE (alias->canTerminate ());
	AutoPtr<Attributes> attributes (new Attributes);
	EXPECT_TRUE (alias->save (Storage (*attributes)));
	EXPECT_EQ (alias->initialize (nullptr), kResultOk);
	EXPECT_EQ (alias->terminate (), kResultOk);
	// The object offers no node interface, so there is no node to return even though an object is
	// set.
	EXPECT_EQ (alias->findChildNode (String ("plugInUnknown")), nullptr);
	Variant value;
	EXPECT_TRUE (alias->getProperty (value, "name")); // the object's own properties come first, then the alias's
}

TEST_F (ComponentAliasTest, APlugInObjectOfADescribedClassNamesTheAliasAndGivesItsClassId)
{
	// The alias finds the description by class id, so the object's class record and the registered
	// description must carry the same one.
	DescribedObject::classRecord.setClassUID (kDescribedClass);
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kDescribedClass;
	description.name = String ("DescribedPlugIn");
	// Only the description is wanted, so the create function makes nothing.
	factory->registerClass (
		description, [] (UIDRef, void*) -> IUnknown* { return nullptr; }, nullptr);
	ASSERT_TRUE (manager->registerFactory (factory));

	AutoPtr<DescribedObject> plugIn (new DescribedObject);
	AutoPtr<ComponentAlias> alias (new ComponentAlias);
	alias->setPlugInUnknown (plugIn->asUnknown ());
	EXPECT_EQ (nameOf (alias->asNode ()), "DescribedPlugIn");
	EXPECT_EQ (alias->getClassUID (), kDescribedClass);

	manager->unregisterFactory (factory);
	// The class id is looked up on each call: once the factory is gone, the alias falls back to
	// its own.
	EXPECT_EQ (alias->getClassUID (), ComponentAlias::classRecord.getClassUID ());
}

TEST_F (ComponentAliasTest, ADeepAliasMirrorsTheNodeTree)
{
	AutoPtr<ObjectNode> tree (new ObjectNode (String ("Tree")));
	tree->addChild (new ObjectNode (String ("one")));
	auto* two = new ObjectNode (String ("two"));
	two->addChild (new ObjectNode (String ("inner")));
	tree->addChild (two);
	tree->addChild (new ObjectNode (String ("three")));

	// Made by name through the class registry, which also proves that the class is registered
	// there.
	AutoPtr<Object> made (BaseRuntime::instance ().getClassRegistry ().createObject ("DeepComponentAlias"));
	auto* alias = unknownCast<DeepComponentAlias> (made ? made->asUnknown () : nullptr);
	ASSERT_NE (alias, nullptr);
	alias->setPlugInUnknown (tree->asUnknown ());
	EXPECT_EQ (alias->initialize (nullptr), kResultOk);

	ASSERT_EQ (alias->countChildren (), 3);
	EXPECT_EQ (nameOf (alias->getChild (0)), "one");
	EXPECT_EQ (nameOf (alias->getChild (1)), "two");
	EXPECT_EQ (nameOf (alias->getChild (2)), "three");
	ASSERT_EQ (alias->getChild (1)->countChildren (), 1);
	EXPECT_EQ (nameOf (alias->getChild (1)->getChild (0)), "inner");
	EXPECT_EQ (alias->getChild (0)->countChildren (), 0);
	// The path runs through the alias of "two" to the node behind it, so the name comes from the
	// original tree.
	EXPECT_EQ (nameOf (alias->lookupPath (String ("two/plugInUnknown"))), "two");
	{
		// Kept in its own scope so that the variant cannot still hold the tree when references are
		// counted below.
		Variant node;
		ASSERT_TRUE (alias->getProperty (node, "children[plugInUnknown]"));
		EXPECT_EQ (Object::fromUnknown (node.getObject ()), tree.get ());
	}

	EXPECT_EQ (alias->terminate (), kResultOk);
	// Each alias hands back its children's objects: three here, the grandchild's in "two".
	EXPECT_EQ (manager->countReleasedInstances (), 4);
	// The plain alias pointer refers to this same object and must not be used from here on.
	made = nullptr;
	EXPECT_EQ (manager->countReleasedInstances (), 5); // then the tree's own
	EXPECT_EQ (tree->getRefCount (), 1);
}

TEST_F (ComponentAliasTest, ANodeThatCannotBeAliasedIsLeftOut)
{
	AutoPtr<ObjectNode> tree (new ObjectNode (String ("Tree")));
	tree->addChild (new ObjectNode (String ("keep")));
	tree->addChild (new ObjectNode (String ("skip")));
	AutoPtr<PickyAlias> alias (new PickyAlias);
	alias->setPlugInUnknown (tree->asUnknown ());
	// Called directly, so the skipping is tested without initializing the alias.
	alias->createChildren ();
	// The refused node leaves no empty place among the children.
	ASSERT_EQ (alias->countChildren (), 1);
	EXPECT_EQ (nameOf (alias->getChild (0)), "keep");
}

TEST_F (ComponentAliasTest, AClonedAliasSharesThePlugInObjectAndEachHandsItsReferenceBack)
{
	AutoPtr<PlugInComponent> plugIn (new PlugInComponent ("Shared"));
	AutoPtr<ComponentAlias> alias (new ComponentAlias);
	alias->setPlugInUnknown (plugIn->asUnknown ());
	AutoPtr<Object> copy (alias->clone ());
	auto* cloned = unknownCast<ComponentAlias> (copy->asUnknown ());
	ASSERT_NE (cloned, nullptr);
	EXPECT_EQ (cloned->getPlugInUnknown (), alias->getPlugInUnknown ());
	// Three holders: the test's pointer, the alias and its clone.
	EXPECT_EQ (plugIn->getRefCount (), 3);

	alias = nullptr;
	EXPECT_EQ (manager->countReleasedInstances (), 1);
	copy = nullptr;
	EXPECT_EQ (manager->countReleasedInstances (), 2);
	// The manager's two releases each gave up one reference, 3 - 2 = 1, so the object outlives
	// both aliases.
	EXPECT_EQ (plugIn->getRefCount (), 1);
}
