/*
 * Keeps the component models loaded from packages and resources and builds remote components from
 * their templates. Loading appends to one ordered list, and findModel and findTemplate walk it
 * from the front, so the first model with a match wins. createComponent finds the template of a
 * class there, picks an object to carry it and lets a builder apply the template; replaceComponent
 * puts such an object in the place of an existing child. A model has to be loaded before
 * components can be made from it.
 */
#include "client/ComponentPackageRegistry.h"
#include "client/ComponentModel.h"
#include "client/RemoteRootComponent.h"
#include "client/UniversalComponentBuilder.h"

#include "app/ExtensionTable.h"
#include "core/object/BaseRuntime.h"
#include "storage/Attributes.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/IPackageHandler.h"
#include "storage/PackageInfo.h"
#include "storage/ResourceUrl.h"
#include "storage/Url.h"
#include "platform/files/SystemFolders.h"
#include "platform/gui/PackageThemes.h"

#include <cstring>

namespace {

ComponentPackageRegistry* theRegistry = nullptr;

const char* const kModelItem = "component.xml";

/** The extension table's object of the class name when it is a remote component (one reference), else null. */
RemoteComponent* makeRemote (const char* className)
{
	if (className == nullptr || *className == 0)
		return nullptr;
	IUnknown* object = ExtensionTable::instance ().invoke (CString (className), nullptr, 0);
	if (auto* remote = unknownCast<RemoteComponent> (object))
		return remote;
	// An object of another class is no use here, so the reference that came with it is dropped
	// instead of leaking.
	if (object)
		object->release ();
	return nullptr;
}

} // namespace

ComponentPackageRegistry& ComponentPackageRegistry::instance ()
{
	if (theRegistry == nullptr)
	{
		theRegistry = new ComponentPackageRegistry;
		BaseRuntime::instance ().keepUntilExit (theRegistry, true);
	}
	return *theRegistry;
}

ComponentPackageRegistry::ComponentPackageRegistry () = default;

ComponentPackageRegistry::~ComponentPackageRegistry ()
{
	// Clearing the pointer keeps instance() from handing out a destroyed registry.
	if (theRegistry == this)
		theRegistry = nullptr;
}

// Replacing components ------------------------------------------------------------

Component* ComponentPackageRegistry::replaceComponent (Component* oldChild, UIDRef classId, int32_t flags)
{
	auto* parent = oldChild ? unknownCast<Component> (oldChild->getParent ()) : nullptr;
	// A null child, or one without a Component as parent, ends here with nothing changed.
	if (parent == nullptr)
		return nullptr;
	RemoteComponent* newChild = classId.isNull () ? nullptr : createComponent (classId, nullptr, flags);
	if (newChild == nullptr)
	{
		// When no template is found, a bare RemoteComponent that carries the class id takes the
		// place, so the parent still gets a child under the old name.
		newChild = new RemoteComponent;
		newChild->setClassUID (classId);
	}
	newChild->rename (oldChild->getName ());
	newChild->setFlags (newChild->getFlags () | UniversalComponent::kMutable);

	// The parent hands its reference to the old child back.
	AutoPtr<Component> old (parent->removeChild (oldChild) ? oldChild : nullptr);
	parent->addComponent (newChild);
	// The removed child is still read here and terminated below; "old" keeps it alive until the
	// method returns.
	newChild->initialize (oldChild->getContext ());
	parent->signalHasChild (newChild);
	oldChild->terminate ();
	return newChild;
}

// Null means that no loaded model has a template for the class id. A template whose class cannot
// be made still yields a plain RemoteComponent. Bit 0 of flags turns plug-ins on in the builder.
RemoteComponent* ComponentPackageRegistry::createComponent (UIDRef classId, IController* remoteRoot, int32_t flags)
{
	ComponentModel* model = nullptr;
	ComponentModelElement* found = findTemplateByUID (classId, &model);
	if (found == nullptr || model == nullptr)
		return nullptr;
	// Only these two kinds of element are read as a TemplateElement. Any other leaves the pointer
	// null, takes the root component branch and gets no data applied.
	TemplateElement* templateElement = found->isNamed ("zq:Template") || found->isNamed ("zq:Component")
	                                       ? static_cast<TemplateElement*> (found)
	                                       : nullptr;
	RemoteComponent* component = nullptr;
	if (templateElement == nullptr || templateElement->classname.isEmpty ())
	{
		// Without a class name the component stands for the model itself, so it is given the
		// model; remoteRoot is used in this branch only.
		auto* root = new RemoteRootComponent (remoteRoot);
		root->setModel (model);
		component = root;
	}
	else
	{
		// The class name is tried first, then the fallback name, then a plain RemoteComponent, so
		// the builder has an object to work on in each case.
		component = makeRemote (templateElement->classname.str ());
		if (component == nullptr)
			component = makeRemote (templateElement->classfallback.str ());
		if (component == nullptr)
			component = new RemoteComponent;
	}
	component->setClassUID (classId);

	AutoPtr<UniversalComponentBuilder> builder (new UniversalComponentBuilder (model));
	builder->setPlugInsEnabled ((flags & 1) != 0);
	builder->applyTemplateElementWith (static_cast<IObject*> (component), *found, RemoteComponent::classRecord);
	if (templateElement)
	{
		Attributes data;
		if (builder->applyData (data, *templateElement))
			component->loadDefinition (data);
	}
	return component;
}

// Loading packages ----------------------------------------------------------------

int32_t ComponentPackageRegistry::loadPackages (IUrl& folder, IObjectFilter* filter, int32_t flags)
{
	// Folders are listed along with files, and an item the package handler cannot open is skipped.
	AutoPtr<IFileIterator> items (GetFileSystem ().newIterator (folder, IFileSystem::kFiles | IFileSystem::kFolders));
	if (!items)
		return 0;
	int32_t added = 0;
	while (IUrl* item = items->nextUrl ())
	{
		AutoPtr<IPackage> package (GetPackageHandler ().openPackage (*item));
		if (!package)
			continue;
		AutoPtr<PackageInfo> info (new PackageInfo);
		MutableCString id;
		if (info->loadFromPackage (*package))
			id = MutableCString (getPackageId (*info), TextEncoding::kASCII);
		// A package needs an id, must pass the filter if there is one, and must not be loaded
		// already. Of two packages with the same id, the one listed first is taken.
		bool take = !id.isEmpty () && (filter == nullptr || filter->matches (static_cast<IObject*> (info.get ()))) &&
		            !hasModel (id.str ());
		if (take)
		{
			AutoPtr<ComponentModel> model (new ComponentModel);
			Url modelItem;
			modelItem.setPath (String (kModelItem), Url::kFile);
			if (model->load (modelItem, package))
			{
				// findModel compares this id, so it is set before the model joins the list.
				model->setPackageId (id.str ());
				models.push_back (model);
				added++;
				// Bit 0 of flags leaves the themes out. A package without a theme still counts as
				// added.
				if ((flags & 1) == 0)
					if (IVisualStyle* theme = LoadPackageTheme (id, *item))
						themes.push_back (theme);
			}
		}
		package->close ();
	}
	return added;
}

void ComponentPackageRegistry::loadInstalledPackages (int32_t flags)
{
	Url folder;
	if (!FileUtilities::getSystemFolder (folder, PlatformFiles::SystemFolders::kAppSupport))
		return;
	folder.descend (String (kInstalledFolder), Url::kFolder);
	loadPackages (folder, nullptr, flags);
}

bool ComponentPackageRegistry::addModelFromResource (const String& path)
{
	ResourceUrl url (path, Url::kFile);
	return addModel (url, "");
}

bool ComponentPackageRegistry::addModel (IUrl& url, const char* id)
{
	AutoPtr<ComponentModel> model (new ComponentModel);
	if (!model->load (url))
		return false;
	model->setPackageId (id);
	models.push_back (model);
	return true;
}

// Lookups -----------------------------------------------------------------------------

ComponentModel* ComponentPackageRegistry::findModel (const char* id) const
{
	for (const AutoPtr<ComponentModel>& model : models)
		if (std::strcmp (model->getPackageId (), id ? id : "") == 0)
			return model;
	return nullptr;
}

ComponentModelElement* ComponentPackageRegistry::findTemplateByUID (UIDRef classId, ComponentModel** modelOut) const
{
	char text[40] = {};
	classId.toText (text, sizeof (text));
	return findTemplate (text, modelOut);
}

ComponentModelElement* ComponentPackageRegistry::findTemplate (const char* id, ComponentModel** modelOut) const
{
	for (const AutoPtr<ComponentModel>& model : models)
		if (ComponentModelElement* found = model->findTemplate (id))
		{
			// modelOut is written only on a hit, so a caller has to preset its pointer, as
			// createComponent does.
			if (modelOut)
				*modelOut = model;
			return found;
		}
	return nullptr;
}

String ComponentPackageRegistry::getPackageId (const PackageInfo& info)
{
	Variant value;
	String text;
	// A package without this attribute gives an empty text, and loadPackages passes over such a
	// package.
	if (info.getAttribute (value, "Package:ID"))
		value.toString (text);
	return text;
}
