/*
 * Stores a package's attributes as one XML item, together with resources whose owners load and
 * save items of their own. Resources are added first, which also enters their paths as attributes;
 * loading or saving then handles the XML item and afterwards each resource whose owner is an
 * IStorable. Saving to a location queues everything through an ArchiveHandler, and the closing of
 * the package does the writing.
 */
#include "storage/PackageInfo.h"

#include "storage/ArchiveHandler.h"
#include "storage/FileType.h"
#include "storage/IPackageHandler.h"
#include "storage/IStorable.h"
#include "storage/XmlArchive.h"

#include "core/values/Variant.h"

DEFINE_CLASS (PackageInfo, PersistentAttributes, "PackageInfo");

const String PackageInfo::kItemName ("metainfo.xml");
const CString PackageInfo::kRootName ("MetaInformation");

namespace {

// The result holds the reference that queryInterface gave, and is empty for a null owner or one
// that is not storable.
AutoPtr<IStorable> storableOf (IUnknown* owner)
{
	IStorable* storable = nullptr;
	if (!owner || owner->queryInterface (IStorable::kIID, reinterpret_cast<void**> (&storable)) != kResultOk)
		return AutoPtr<IStorable> ();
	return AutoPtr<IStorable> (storable);
}

} // namespace

PackageInfo::PackageInfo ()
{
	// The list owns its resources, so each one added must bring a reference.
	resources.setObjectCleanup (true);
}

PackageInfo::PackageInfo (const Attributes& attributes)
{
	resources.setObjectCleanup (true);
	appendCopies (attributes);
}

PackageInfo::PackageInfo (const PackageInfo& other)
: PersistentAttributes (other)
{
	resources.setObjectCleanup (true);
	for (int32_t i = 0; i < other.resources.count (); i++)
	{
		Object* resource = other.resources.at (i);
		// Copies share the resource objects; the extra reference is the one this list will
		// release.
		resource->retain ();
		resources.add (resource);
	}
}

PackageInfo::~PackageInfo () = default;

tresult PackageInfo::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IPackageInfo)
	return PersistentAttributes::queryInterface (iid, object);
}

Object* PackageInfo::clone () const
{
	return new PackageInfo (*this);
}

// Takes over the caller's reference. The attribute only borrows the path string inside the
// resource, so the resource must stay in the list as long as the attribute is there.
void PackageInfo::addResource (PackageResource* resource)
{
	if (!resource)
		return;
	setAttribute (resource->getId (), Variant (resource->getPath ().getObject (), true), kBorrow);
	resources.add (resource);
}

// The returned pointer is borrowed: the list owns the resource, and callers must not release it.
PackageResource* PackageInfo::newResource (const CString& id, const String& path, IUnknown* owner)
{
	PackageResource* resource = new PackageResource (id, path, owner);
	addResource (resource);
	return resource;
}

PackageResource* PackageInfo::findResource (const CString& id) const
{
	// Searches in the order of adding, so the first of several resources with the same id is
	// found.
	for (int32_t i = 0; i < resources.count (); i++)
	{
		PackageResource* resource = static_cast<PackageResource*> (resources.at (i));
		if (resource->getId () == id)
			return resource;
	}
	return nullptr;
}

IUnknown* PackageInfo::getResourceOwner (const CString& id)
{
	PackageResource* resource = findResource (id);
	return resource ? resource->getOwner () : nullptr;
}

// The result is that of the XML item alone. Resources are tried even if it failed, and
// loadStorable prints a message for one that opens but does not load.
bool PackageInfo::loadThrough (ArchiveHandler& handler)
{
	bool result = handler.loadItem (kItemName, kRootName, *this, 0);
	for (int32_t i = 0; i < resources.count (); i++)
	{
		PackageResource* resource = static_cast<PackageResource*> (resources.at (i));
		if (AutoPtr<IStorable> storable = storableOf (resource->getOwner ()))
			handler.loadStorable (resource->getPath (), *storable);
	}
	return result;
}

bool PackageInfo::saveThrough (ArchiveHandler& handler)
{
	// Queued first, so a deferring package writes this item before the resources.
	bool result = handler.saveObjectItem (kItemName, kRootName, *this, 0);
	for (int32_t i = 0; i < resources.count (); i++)
	{
		PackageResource* resource = static_cast<PackageResource*> (resources.at (i));
		AutoPtr<IStorable> storable = storableOf (resource->getOwner ());
		FileType format;
		// Only owners that can name a format are saved; the format itself is not used further.
		if (storable && storable->getFormat (format))
			handler.saveStorableItem (resource->getPath (), *storable, CString (), 0);
	}
	return result;
}

bool PackageInfo::loadFromPackage (IPackage& package)
{
	IPackageFileSystem* fileSystem = package.getFileSystem ();
	if (!fileSystem)
		return false;
	// On the heap because handlers are reference counted; this one goes when the load is done.
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*fileSystem, ""));
	return loadThrough (*handler);
}

bool PackageInfo::loadFromPackageLocation (IUrl& location)
{
	AutoPtr<IPackage> package (GetPackageHandler ().openPackage (location));
	if (!package)
		return false;
	// Kept in a variable so the package can be closed before returning, whether or not the load
	// worked.
	bool result = loadFromPackage (*package);
	package->close ();
	return result;
}

bool PackageInfo::saveToPackage (IUrl& location, int32_t option)
{
	AutoPtr<IPackage> package (GetPackageHandler ().createPackage (location, option));
	if (!package)
		return false;
	if (!package->beginWriting (0))
		return false;
	IPackageFileSystem* fileSystem = package->getFileSystem ();
	if (!fileSystem)
		return false;
	// On the heap: deferred save tasks keep the handler until the package has run them.
	AutoPtr<ArchiveHandler> handler (new ArchiveHandler (*fileSystem, ""));
	// With a deferring package this only queues: the attributes and the owners' data are read
	// during the close and must not change before it.
	bool result = saveThrough (*handler);
	// Drops only this function's reference; the queued ObjectSaveTask holds another and needs the
	// handler's context when it writes.
	handler = nullptr;
	// Deferred items are written by the close: its failure is the save's.
	const bool closed = package->close ();
	return result && closed;
}

// Writes just the XML document, without the items of the resources.
bool PackageInfo::saveToStream (IStream& stream) const
{
	return XmlArchive::saveObjectToStream (*this, stream, 0);
}
