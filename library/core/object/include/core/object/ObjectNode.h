#pragma once
// A named tree node: an Object with a name, an id made on demand, a parent
// and an ordered list of children that it owns. Children are found by name
// and class, and nodes by "/"-separated paths.

#include "core/object/ObjectArray.h"
#include "core/values/String.h"

struct IObjectNode: IUnknown
{
	virtual const String& getName () const = 0;
	virtual UIDRef getUID () = 0;
	virtual UIDRef getClassUID () const = 0;
	virtual IObjectNode* getParent () const = 0;
	virtual IObjectNode* getRoot () const = 0;
	virtual int32_t countChildren () const = 0;
	virtual IObjectNode* getChild (int32_t index) const = 0;
	/** The child of that name, exact and case-sensitive; null if none. */
	virtual IObjectNode* findChildNode (const String& name) const = 0;
	/** A place kept for the order of the operations; every node answers null. */
	virtual IUnknown* getReserved (void* unused) = 0;
	/** "Root/Child/Node"; false (path unusable) when a node on the way has no name. */
	virtual bool getPath (String& path) = 0;
	/** The node the path leads to from this node (".." steps up; empty
	    segments are skipped), not retained; null when a step fails. */
	virtual IObjectNode* lookupPath (const String& path) = 0;

	static constexpr UID kIID {0xDD45C0C2, 0x0903, 0x4648, 0x9A, 0xA0, 0xCB, 0x89, 0xE5, 0xA6, 0xCD, 0x02};

protected:
	~IObjectNode () = default;
};

class ObjectNode: public Object,
				  public IObjectNode
{
public:
	DECLARE_CLASS (ObjectNode, Object)

	explicit ObjectNode (const String& name = String ());
	/** A deep copy: the name, and clones of the children; no parent, a new id. */
	ObjectNode (const ObjectNode& other);
	~ObjectNode () override;
	ObjectNode& operator= (const ObjectNode&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new ObjectNode (*this); }
	bool invokeMethod (Variant& result, IMessage& message) override;

	/** Over the children, or an empty iterator without any. */
	virtual Iterator* newIterator () const;
	/** False for null, a node that has a parent, this node or one of its
	    ancestors; else it becomes the last child. */
	virtual bool addChild (ObjectNode* node);
	/** The same at an index 0..count. */
	virtual bool insertChild (int32_t index, ObjectNode* node);
	/** Unlinks the child and hands its reference back. */
	virtual bool removeChild (ObjectNode* node);
	/** Unlinks and releases every child. */
	virtual void removeAll ();
	virtual ObjectNode* findChild (const String& name) const;
	/** The first child of that class or one derived from it. */
	virtual ObjectNode* findChildOfClass (const ClassRecord& record) const;
	/** The name under which the child is listed: its own name. */
	virtual const String& getChildName (const ObjectNode* child) const;

	// IObjectNode
	const String& getName () const override { return name; }
	UIDRef getUID () override;
	UIDRef getClassUID () const override { return getClassRecord ().getClassUID (); }
	IObjectNode* getParent () const override { return parent; }
	IObjectNode* getRoot () const override;
	int32_t countChildren () const override { return children ? children->count () : 0; }
	IObjectNode* getChild (int32_t index) const override;
	IObjectNode* findChildNode (const String& name) const override { return findChild (name); }
	IUnknown* getReserved (void*) override { return nullptr; }
	bool getPath (String& path) override;
	IObjectNode* lookupPath (const String& path) override;

	/** The children array, made when missing (cleanup set). */
	ObjectArray* getChildren ();
	/** Clears every child's parent link without removing it. */
	void orphanChildren ();
	/** By identity; -1 if absent. */
	int32_t indexOfChild (const ObjectNode* node);
	/** False when a sibling already has the name. */
	bool rename (const String& newName);
	/** Names the child base01, base02, ...: the first this node has no child of. */
	void makeUniqueChildName (ObjectNode* child, const String& baseName);
	/** Notifies every child (deep: each subtree right after its root). */
	void notifyChildren (ISubject* subject, IMessage& message, bool deep);
	/** Signals this node's observers, then notifies the children. */
	void signalAll (IMessage& message, bool deep);
	/** The path of a descendant as seen from this node; false when it is not one. */
	bool makeRelativePath (String& path, ObjectNode* descendant);

	ObjectNode* getParentNode () const { return parent; }
	IObjectNode* asNode () { return static_cast<IObjectNode*> (this); }

private:
	String name;
	UID uid;
	ObjectNode* parent = nullptr;
	ObjectArray* children = nullptr;

	ObjectNode* childAt (int32_t index) const;
	/** The parent link, else the parent the node reports when that is an ObjectNode. */
	static ObjectNode* parentOf (ObjectNode* node);
	/** True when the node is this one or one above it. */
	bool isSelfOrAncestor (const ObjectNode* node) const;
	bool linkChild (ObjectNode* node, int32_t index);
};
