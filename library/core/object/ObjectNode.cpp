/*
 * Implements a named tree node whose children sit in an ObjectArray created on first need.
 * Children enter through linkChild, which keeps each node under at most one parent and the tree
 * free of cycles. The array owns the children, while parent is a plain back pointer that must be
 * cleared before either side goes away. Paths are names joined by "/": getPath and
 * makeRelativePath build them upwards, lookupPath follows them, and the "find" message exposes
 * that lookup.
 */
#include "core/object/ObjectNode.h"
#include "core/object/Message.h"
#include "core/values/Variant.h"
#include "text/strings/IStringTokenizer.h"

DEFINE_CLASS (ObjectNode, Object, "ObjectNode");

namespace {

const ClassRecord::MethodRow nodeMethods[] = {{"find", "path", "Object"}, {nullptr, nullptr, nullptr}};
// The flag exists for its initialiser, which installs the method table at static initialisation.
// It has to stay below DEFINE_CLASS, as statics within one file are set up from top to bottom.
const bool nodeTablesSet = (ObjectNode::classRecord.setMethodTable (nodeMethods), true);

} // namespace

ObjectNode::ObjectNode (const String& name)
: name (name)
{}

ObjectNode::ObjectNode (const ObjectNode& other)
: Object (),
  IObjectNode (),
  name (other.name)
{
	// The children themselves: a subclass's newIterator may walk something else.
	for (int32_t i = 0; i < other.countChildren (); i++)
	{
		Object* child = other.children->at (i);
		// The copy is deep. A clone that links hands its reference to the new parent; one that is
		// no ObjectNode or cannot be linked is released below and left out.
		Object* copy = child ? child->clone () : nullptr;
		auto* node = copy && copy->canCast (ObjectNode::classRecord) ? static_cast<ObjectNode*> (copy) : nullptr;
		if (node && addChild (node))
			continue;
		if (copy)
			copy->release ();
	}
}

ObjectNode::~ObjectNode ()
{
	// Done before the release, since a child retained elsewhere outlives this node and would keep
	// a pointer to it.
	orphanChildren ();
	if (children)
		children->release ();
}

tresult ObjectNode::queryInterface (UIDRef iid, void** object)
{
	if (object && iid == IObjectNode::kIID)
	{
		*object = static_cast<IObjectNode*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

ObjectArray* ObjectNode::getChildren ()
{
	if (children == nullptr)
	{
		children = new ObjectArray;
		// With cleanup on, the array releases the children it still holds. Adding a child
		// therefore hands over the caller's reference.
		children->setObjectCleanup (true);
	}
	return children;
}

ObjectNode* ObjectNode::childAt (int32_t index) const
{
	Object* child = children ? children->at (index) : nullptr;
	return child && child->canCast (ObjectNode::classRecord) ? static_cast<ObjectNode*> (child) : nullptr;
}

Iterator* ObjectNode::newIterator () const
{
	if (children)
		return children->newIterator ();
	return new EmptyIterator;
}

bool ObjectNode::isSelfOrAncestor (const ObjectNode* node) const
{
	for (const ObjectNode* up = this; up; up = parentOf (const_cast<ObjectNode*> (up)))
		if (up == node)
			return true;
	return false;
}

bool ObjectNode::linkChild (ObjectNode* node, int32_t index)
{
	// The node itself or an ancestor as a child would make a cycle that
	// getRoot and getPath never leave.
	if (node == nullptr || node->parent != nullptr || isSelfOrAncestor (node))
		return false;
	ObjectArray* list = getChildren ();
	// Set before the insertion and taken back if the array refuses the node, so a failed call
	// leaves it free to be linked elsewhere.
	node->parent = this;
	bool linked = index < 0 ? list->add (node) : list->insertAt (index, node);
	if (!linked)
		node->parent = nullptr;
	return linked;
}

bool ObjectNode::addChild (ObjectNode* node)
{
	return linkChild (node, -1);
}

bool ObjectNode::insertChild (int32_t index, ObjectNode* node)
{
	// An index equal to the count is valid and places the node at the end. Negative ones are
	// stopped here because linkChild would read them as an append.
	if (index < 0 || index > countChildren ())
		return false;
	return linkChild (node, index);
}

bool ObjectNode::removeChild (ObjectNode* node)
{
	if (node == nullptr || children == nullptr || !children->remove (node))
		return false;
	// linkChild refuses a node that has a parent, so this is what allows it to be added again. The
	// array did not release it; its reference is now the caller's.
	node->parent = nullptr;
	return true;
}

void ObjectNode::removeAll ()
{
	if (children == nullptr)
		return;
	// Must come first: afterwards the array is empty and some children may already be deleted.
	orphanChildren ();
	children->removeAll ();
}

void ObjectNode::orphanChildren ()
{
	for (int32_t i = 0; i < countChildren (); i++)
		if (ObjectNode* child = childAt (i))
			child->parent = nullptr;
}

ObjectNode* ObjectNode::findChild (const String& wanted) const
{
	for (int32_t i = 0; i < countChildren (); i++)
	{
		ObjectNode* child = childAt (i);
		if (child && child->getName () == wanted)
			return child;
	}
	return nullptr;
}

ObjectNode* ObjectNode::findChildOfClass (const ClassRecord& record) const
{
	for (int32_t i = 0; i < countChildren (); i++)
	{
		Object* child = children->at (i);
		// The match is cast without a further check, so the record must be that of ObjectNode or a
		// class derived from it.
		if (child && child->canCast (record))
			return static_cast<ObjectNode*> (child);
	}
	return nullptr;
}

const String& ObjectNode::getChildName (const ObjectNode* child) const
{
	return child ? child->getName () : String::kEmpty;
}

UIDRef ObjectNode::getUID ()
{
	// Made on first request and then kept. A copied node does not take the id over and generates
	// its own.
	if (uid.isNull ())
		uid.generate ();
	return uid;
}

IObjectNode* ObjectNode::getRoot () const
{
	IObjectNode* node = const_cast<ObjectNode*> (this);
	while (IObjectNode* up = node->getParent ())
		node = up;
	return node;
}

IObjectNode* ObjectNode::getChild (int32_t index) const
{
	return childAt (index);
}

bool ObjectNode::getPath (String& path)
{
	path.empty ();
	// Built from the node upwards: for c below b below a, the path grows from "c" to "b/c" to
	// "a/b/c". The root's own name is included, whereas lookupPath starts with the children of its
	// node. An unnamed node on the way gives false and leaves a partial path behind.
	for (IObjectNode* node = this; node; node = node->getParent ())
	{
		if (!path.isEmpty ())
			path.insert (0, String ("/"));
		const String& segment = node->getName ();
		if (segment.isEmpty ())
			return false;
		path.insert (0, segment);
	}
	return true;
}

IObjectNode* ObjectNode::lookupPath (const String& path)
{
	if (path.isEmpty ())
		return nullptr;
	AutoPtr<IStringTokenizer> tokens (path.tokenize (String ("/")));
	IObjectNode* node = this;
	static const String kUp ("..");
	while (node && tokens && !tokens->done ())
	{
		uchar delimiter = 0;
		const String& segment = tokens->nextToken (delimiter);
		// A segment that is not found makes node null and ends the loop. "../b" goes to the parent
		// and then looks for b among its children.
		node = segment == kUp ? node->getParent () : node->findChildNode (segment);
	}
	return node;
}

bool ObjectNode::invokeMethod (Variant& result, IMessage& message)
{
	if (messageIdEquals (message, "find"))
	{
		const Variant& argument = message.getArg (0);
		String path (argument.isString () ? argument.getStringObject () : nullptr);
		result.setObject (lookupPath (path));
		// True means the message was handled, not that a node was found; a failed lookup leaves a
		// null object in the result.
		return true;
	}
	return Object::invokeMethod (result, message);
}

int32_t ObjectNode::indexOfChild (const ObjectNode* node)
{
	return getChildren ()->indexOfIdentical (node);
}

ObjectNode* ObjectNode::parentOf (ObjectNode* node)
{
	// The stored link wins. Otherwise getParent is asked, which covers a node that reports a
	// parent without being linked to it.
	if (node->parent)
		return node->parent;
	return unknownCast<ObjectNode> (node->getParent ());
}

bool ObjectNode::rename (const String& newName)
{
	if (ObjectNode* up = parentOf (this))
	{
		// Names are kept unique among siblings. Finding the node itself means the name is
		// unchanged, and another holder of the name blocks the change; without a parent any name
		// is accepted.
		ObjectNode* sibling = up->findChild (newName);
		if (sibling == this)
			return true;
		if (sibling)
			return false;
	}
	name = newName;
	return true;
}

void ObjectNode::makeUniqueChildName (ObjectNode* child, const String& baseName)
{
	if (child == nullptr)
		return;
	// Tries numbers from 1 upwards until no child answers to the candidate. The name is then set
	// directly, as rename would check against the child's own parent, which need not be this node.
	for (int64_t n = 1;; n++)
	{
		String candidate (baseName);
		candidate.appendIntValue (n, 2);
		if (findChildNode (candidate) == nullptr)
		{
			child->name = candidate;
			return;
		}
	}
}

void ObjectNode::notifyChildren (ISubject* subject, IMessage& message, bool deep)
{
	// The count is read anew on each pass because a notified child may change the list. If an
	// earlier child is removed meanwhile, the loop skips one.
	for (int32_t i = 0; i < countChildren (); i++)
	{
		Object* child = children->at (i);
		if (child == nullptr)
			continue;
		child->notify (subject, message);
		// Goes depth first: a child is notified before its own children, and all of them receive
		// the original subject.
		if (deep && child->canCast (ObjectNode::classRecord))
			static_cast<ObjectNode*> (child)->notifyChildren (subject, message, true);
	}
}

void ObjectNode::signalAll (IMessage& message, bool deep)
{
	// This node's observers are signalled before any child is notified.
	signal (message);
	notifyChildren (asSubject (), message, deep);
}

bool ObjectNode::makeRelativePath (String& path, ObjectNode* descendant)
{
	path.empty ();
	for (ObjectNode* node = descendant; node;)
	{
		if (!path.isEmpty ())
			path.insert (0, String ("/"));
		// Climbs from the descendant until the parent is this node, whose own name is left out:
		// from a down to d through b and c gives "b/c/d". If this node is never met as a parent,
		// which includes passing the node itself, the result is false.
		ObjectNode* up = parentOf (node);
		const String& segment = up ? up->getChildName (node) : node->getName ();
		if (segment.isEmpty ())
			return false;
		path.insert (0, segment);
		if (up == this)
			return true;
		node = up;
	}
	return false;
}
