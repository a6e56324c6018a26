#pragma once
// The components that mirror a device: a UniversalComponent knows the path of
// its parameters relative to the device root and finds a parameter by such a
// path; a RemoteComponent forwards what its parameters report (value changes
// and edit brackets) to the device root above it, found anew on every call.

#include "app/Component.h"
#include "client/IParamRequestHandler.h"
#include "params/IParamResolver.h"
#include "storage/Attributes.h"

#include <vector>

class ComponentModel;
class ParamElement;

/** Asked by the state operations whether to load, save or reset a component
    (kind "Component", the component's IObject) or a parameter (kind
    "Parameter", its IParameter). */
struct IStateFilter: IUnknown
{
	virtual bool acceptLoad (const char* kind, const char* name, IUnknown* object) = 0;
	virtual bool acceptSave (const char* kind, const char* name, IUnknown* object) = 0;
	virtual bool acceptReset (const char* kind, const char* name, IUnknown* object) = 0;

	static constexpr UID kIID {0x89794C6C, 0x86B4, 0x4566, 0x8F, 0x63, 0x38, 0xC1, 0xD4, 0xDE, 0x5A, 0xA6};

protected:
	~IStateFilter () = default;
};

class UniversalComponent: public Component
{
public:
	DECLARE_CLASS (UniversalComponent, Component)

	/** Component flag: saves its class id and may be replaced by another class. */
	static constexpr uint32_t kMutable = 2;

	explicit UniversalComponent (const String& name = String ());
	UniversalComponent (const UniversalComponent& other) = default;
	/** Signals "destroyed" first, while the parameters and children are still
	    there: whoever keeps it without a reference (a link handler) lets go. */
	~UniversalComponent () override;
	Object* clone () const override { return new UniversalComponent (*this); }

	/** The own class id, else the registered class's. */
	UIDRef getClassUID () const override;
	void setClassUID (const UID& uid) { classUID = uid; }

	/** Walks the children that are universal components, skipping those
	    whose subtree holds no component with idle work of its own. */
	virtual void onIdle ();
	/** True for a class whose onIdle does work of its own: every class that
	    overrides onIdle returns true here, or its idle pass is skipped. */
	virtual bool hasIdleWork () const { return false; }
	/** Whether this component or one below it (through universal
	    components) has idle work; kept up to date as children change. */
	bool subtreeHasIdleWork ();

	// Children: each change marks this component's idle list (and its
	// ancestors') for a rebuild.
	bool addChild (ObjectNode* node) override;
	bool insertChild (int32_t index, ObjectNode* node) override;
	bool removeChild (ObjectNode* node) override;
	void removeAll () override;
	/** Storable parameters to their defaults (with update), children too when asked. */
	void restoreDefaults (bool update, bool recurse, IStateFilter* filter);
	/** Storable parameters (a missing value resets to the default) and children. */
	bool load (const Storage& storage) override;
	/** "__classid" (mutable components), storable parameters and children. */
	bool save (const Storage& storage) const override;
	/** "classUID": the braced class id; other names as a component. */
	bool getProperty (Variant& value, const CString& name) override;

	/** The names from below the device root (whose name is empty) down to this component, joined by "/". */
	void componentPath (String& path) const;
	/** componentPath, "/" and the parameter's name (no "/" for the root's own parameters). */
	void makeParamPath (String& path, IParameter* parameter) const;
	/** A parameter of this component by name, or of the component a "/"-separated path names ("..": the parent). */
	IParameter* findParameterByPath (const String& path);

	// Definition from the device description ------------------------------------

	/** Takes the component's data from its description; nothing here, the
	    device blocks read their settings from it. */
	virtual void loadDefinition (const Attributes& attributes) {}
	/** A parameter of the element, added with the element's tag; its display
	    name, when the element gives one, goes into the definition. */
	virtual IParameter* createParameterFromModel (ParamElement& element, ComponentModel& model);
	/** The titles of this component and of its titled ancestors below the
	    device root, outermost first, joined by the separator. */
	void titlePath (String& text, const String& separator) const;
	/** The definition's text under the key, empty when absent. */
	void getDefinitionText (String& text, const CString& key) const;
	const Attributes& getDefinition () const { return definition; }

protected:
	Attributes definition;

	/** The filter in the storage's context, or null (the context holds it). */
	static IStateFilter* filterOf (const Storage& storage);

private:
	UID classUID {};

	/** The children that the idle pass visits, with their index among the
	    children, in child order; a copy of a component starts without one. */
	struct IdleList
	{
		struct Entry
		{
			UniversalComponent* component;
			int32_t index;
		};
		std::vector<Entry> children;
		bool valid = false;
		bool subtreeWork = false;

		IdleList () = default;
		IdleList (const IdleList&) {}
		IdleList& operator= (const IdleList&)
		{
			valid = false;
			return *this;
		}
	};
	IdleList idleList;

	void idleListChanged ();

	const char* nameText (MutableCString& buffer) const;

	// Model data that the builder sets: the group text and the template's storage tag.
public:
	const String& getGroup () const { return group; }
	void setGroup (const String& text) { group = text; }
	int32_t getStorageTag () const { return storageTag; }
	void setStorageTag (int32_t tag) { storageTag = tag; }

private:
	String group;
	int32_t storageTag = 0;
};

class RemoteComponent: public UniversalComponent,
					   public IParamRequestHandler,
					   public IParamResolver
{
public:
	DECLARE_CLASS (RemoteComponent, UniversalComponent)

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	explicit RemoteComponent (const String& name = String ());
	RemoteComponent (const RemoteComponent& other) = default;
	Object* clone () const override { return new RemoteComponent (*this); }

	/** The device root's controller, or null when a component that is not
	    remote (or no parent) stands between this one and the root. */
	virtual IController* getRemoteRoot ();

	// IController
	tresult paramChanged (IParameter* param) override;
	void paramEdit (IParameter* param, bool begin) override;
	// IParamRequestHandler: forwarded to the root
	tresult requestMenu (IParameter* param, const ParamRequest& request) override;

	// Services and parameter resolving, asked of the device root.
	/** The root's service of that id; null when the chain to the root is
	    broken or this component is the root. */
	virtual IUnknown* queryService (const CString& id);
	/** The root's answer for the parameter; 0 when the chain to the root is
	    broken or this component is the root. */
	virtual int64_t resolveParameter (IParameter* param);
	// IServiceLookup
	IUnknown* lookupService (const CString& id) override { return queryService (id); }
	// IParamResolver
	int64_t resolveParam (IParameter* param) override { return resolveParameter (param); }
};
