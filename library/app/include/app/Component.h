#pragma once
// The named node of the application's component tree: a title, parameters
// that report to it, children initialized in child order (and terminated
// again when a later one fails), commands routed to the first child that
// takes them, named objects, the properties skins read ("title",
// "hasChild[a/b]", "paramValue[gain]" ...) and storage of its parameters and
// identity.
//
// A copy (clone) lists the same parameter objects and collections as the
// prototype, with references of its own, and reports their later changes to
// itself; it starts without context, signal connections or named objects.
// A component that goes disconnects every listed parameter that still names
// it as controller, so a parameter shared with a copy never calls it later.

#include "app/ComponentInterfaces.h"
#include "core/object/ObjectNode.h"
#include "core/object/SignalSlot.h"
#include "core/values/CString.h"
#include "platform/guiapi/ICommandHandler.h"
#include "params/IController.h"
#include "params/IParameterSource.h"
#include "params/IServiceLookup.h"
#include "params/ParamContainer.h"

#include <vector>

class Storage;

class Component: public ObjectNode,
				 public IComponent,
				 public IServiceLookup,
				 public IParameterSource,
				 public IController,
				 public IViewFactory,
				 public ICommandHandler,
				 public IContextMenuHandler
{
public:
	DECLARE_CLASS (Component, ObjectNode)

	/** Flag bit 0: stored and restored with the parent's flagged children. */
	static constexpr uint32_t kStoreWithParent = 1u << 0;

	explicit Component (const String& name = String (), const String& title = String ());
	Component (const Component& prototype);
	~Component () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new Component (*this); }

	// IComponent
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	bool canTerminate () override;
	// IServiceLookup
	IUnknown* lookupService (const CString& id) override { return nullptr; }
	// IParameterSource
	int32_t countParameters () override { return params.count (); }
	IParameter* getParameterAt (int32_t index) override { return params.at (index); }
	IParameter* findParameter (const CString& name) override { return params.lookup (name); }
	IParameter* getParameterByTag (uint32_t tag) override { return params.byTag (tag); }
	/** The first named object of that name; the interface id is not used. */
	IUnknown* getObject (const CString& name, UIDRef iid) override;
	// IController
	tresult paramChanged (IParameter* param) override { return kResultOk; }
	void paramEdit (IParameter* param, bool begin) override {}
	// IViewFactory
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override { return nullptr; }
	// ICommandHandler
	/** True when the component has children. */
	bool checkCommandCategory (const CommandMsg& command) override { return countChildren () > 0; }
	/** The first child that takes the category and the command. */
	bool interpretCommand (const CommandMsg& command) override;
	// IContextMenuHandler
	tresult appendContextMenu (IUnknown* menu) override { return kNotImplemented; }

	/** The global default visual style of the loaded theme, or null. */
	virtual IUnknown* getVisualStyle () const;

	/** The title, or the name when there is none. */
	const String& getTitle () const;
	void setTitle (const String& newTitle) { title = newTitle; }
	bool hasTitle () const;
	/** Held since initialize; null when not initialized. */
	IUnknown* getContext () const { return context; }
	uint32_t getFlags () const { return flags; }
	void setFlags (uint32_t newFlags) { flags = newFlags; }

	/** Appends the child (one already in a tree is refused), taking over the
	    caller's reference when it is added. */
	bool addComponent (Component* child);
	/** Appends a record; the object is borrowed and an earlier record of the
	    same name stays the one found. */
	void addObject (const CString& name, IUnknown* object);

	ParamContainer& getParams () { return params; }
	const ParamContainer& getParams () const { return params; }
	SignalSlotList& getSignalSlots () { return signalSlots; }

	/** "propertyChanged" with the property name, now or from the signal handler later. */
	void signalPropertyChanged (const CString& name, bool deferred = false);
	/** "propertyChanged" for "hasChild[" child name "]", now. */
	void signalHasChild (ObjectNode* child);

	/** Each child (only the flagged ones when asked) saves into a list of
	    its own, stored under the child's name unless it stays empty. */
	bool storeChildParams (const Storage& storage, bool onlyFlagged) const;
	/** Each child loads from the list under its name, or from an empty one. */
	bool restoreChildParams (const Storage& storage, bool onlyFlagged);
	/** "name" and "uniqueID"; nothing under a copy, nor under an undo once
	    the id is made. */
	bool loadIdentity (const Storage& storage);
	bool saveIdentity (const Storage& storage);

	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	bool toString (String& text, int flags = 0) const override;
	bool getProperty (Variant& value, const CString& name) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	IComponent* asComponent () { return static_cast<IComponent*> (this); }

protected:
	/** Sets the node name from a loaded identity. */
	void setName (const String& newName);

private:
	struct NamedObject
	{
		MutableCString name;
		IUnknown* object;
	};

	AutoPtr<IUnknown> context;
	String title;
	ParamContainer params;
	SignalSlotList signalSlots;
	std::vector<NamedObject> namedObjects;
	uint32_t flags = 0;

	Component* childComponent (int32_t index) const;
	void disconnectParams ();
};
