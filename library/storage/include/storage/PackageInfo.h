#pragma once
// The meta information of a package: an attribute list kept in the item
// "metainfo.xml" under the root "MetaInformation" (keys "Package:ID" and the
// other package description keys), with resources: items whose content
// other objects keep, loaded and saved together with it. Each resource adds
// the attribute resource id = item path.

#include "core/object/ObjectList.h"
#include "storage/IPackageInfo.h"
#include "storage/PackageResource.h"
#include "storage/PersistentAttributes.h"

class ArchiveHandler;
struct IPackage;
struct IStream;
struct IUrl;

class PackageInfo: public PersistentAttributes,
				   public IPackageInfo
{
	DECLARE_CLASS (PackageInfo, PersistentAttributes)
public:
	static const String kItemName;  ///< "metainfo.xml"
	static const CString kRootName; ///< "MetaInformation"

	PackageInfo ();
	/** A copy of the list's attributes. */
	explicit PackageInfo (const Attributes& attributes);
	PackageInfo (const PackageInfo& other);
	~PackageInfo () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Sets the attribute id = path and appends the resource (its reference passes to the list). */
	void addResource (PackageResource* resource);
	/** A new resource, added; the pointer is borrowed. */
	PackageResource* newResource (const CString& id, const String& path, IUnknown* owner);
	/** The first resource with the id, or null. */
	PackageResource* findResource (const CString& id) const;
	int32_t countResources () const { return resources.count (); }
	IUnknown* getResourceOwner (const CString& id) override;

	bool loadFromPackage (IPackage& package);
	bool loadFromPackageLocation (IUrl& location);
	/** Creates the package with the option passed on, and writes it. */
	bool saveToPackage (IUrl& location, int32_t option = 0);
	bool saveToStream (IStream& stream) const;

	/** The attributes and the same resources (retained). */
	Object* clone () const override;

private:
	ObjectList resources;

	bool loadThrough (ArchiveHandler& handler);
	bool saveThrough (ArchiveHandler& handler);
};
