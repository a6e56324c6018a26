#pragma once
// Component packages: folders with a device description "component.xml",
// meta information (its "Package:ID") and optionally a theme. When a device
// names another class id for one of its components, the registry replaces
// the mirrored component: by the tree of the package template whose id is
// the class id, or by a plain RemoteComponent carrying the class id.
//
// A package's description comes from outside: it is read through the
// package's own file system, so its includes stay inside the package folder.

#include "core/object/Object.h"
#include "core/object/ObjectList.h"
#include "core/values/String.h"

#include <vector>

class Component;
class ComponentModel;
class ComponentModelElement;
class PackageInfo;
class RemoteComponent;
struct IController;
struct IUrl;
struct IVisualStyle;

/** Decides whether an object (here: a package's meta information) is taken. */
struct IObjectFilter: IUnknown
{
	virtual bool matches (IUnknown* object) = 0;

	static constexpr UID kIID {0x6F3A0C52, 0x1D84, 0x4B7E, 0x9C, 0x21, 0x5E, 0x08, 0xB4, 0x7A, 0x3D, 0x91};

protected:
	~IObjectFilter () = default;
};

class ComponentPackageRegistry: public Object
{
public:
	/** The package folder below the application support folder. */
	static constexpr const char* kInstalledFolder = "ZQ";

	/** Made on first use and kept until the process exits. */
	static ComponentPackageRegistry& instance ();

	ComponentPackageRegistry ();
	~ComponentPackageRegistry () override;

	/** Replaces the child (which has a parent) by a component of the class
	    id, with the same name and the mutable flag; the old child is
	    terminated and released. Answers the new child (owned by the parent),
	    or null when the old one has no parent. */
	Component* replaceComponent (Component* oldChild, UIDRef classId, int32_t flags);
	/** The tree of the package template whose id is the class id (one
	    reference), or null without such a template. */
	RemoteComponent* createComponent (UIDRef classId, IController* remoteRoot, int32_t flags);

	/** Loads every package of the folder that the filter (if any) accepts and
	    whose id is not loaded yet; answers how many were added. Bit 0 of
	    flags: no themes. */
	int32_t loadPackages (IUrl& folder, IObjectFilter* filter, int32_t flags);
	void loadInstalledPackages (int32_t flags);
	bool addModelFromResource (const String& path);
	bool addModel (IUrl& url, const char* id);

	/** The first model of the package id, or null. */
	ComponentModel* findModel (const char* id) const;
	bool hasModel (const char* id) const { return findModel (id) != nullptr; }
	int32_t countModels () const { return int32_t (models.size ()); }
	ComponentModelElement* findTemplateByUID (UIDRef classId, ComponentModel** modelOut) const;
	ComponentModelElement* findTemplate (const char* id, ComponentModel** modelOut) const;

	/** "Package:ID" of the meta information, as text. */
	static String getPackageId (const PackageInfo& info);

private:
	std::vector<AutoPtr<ComponentModel>> models;
	std::vector<IVisualStyle*> themes;
};
