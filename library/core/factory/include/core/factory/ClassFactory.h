#pragma once
// The class factory: one entry per class id, in registration order, with a
// create function, its user data and optional class attributes. Classes are
// looked up through a table of 256 buckets keyed by the id's hash.

#include "core/factory/IClassFactory.h"
#include "core/portable/RefCounted.h"
#include "core/portable/Vector.h"

class ClassFactory: public RefCounted,
					public IClassFactory
{
public:
	/** A new object (one reference) for the class id and the user data, or null. */
	using CreateFunction = IUnknown* (*)(UIDRef classUID, void* userData);

	static constexpr int32_t kBucketCount = 256;

	/** The one factory, made on first use; each call gives the caller one reference. */
	static ClassFactory* instance ();

	ClassFactory ();
	ClassFactory (const ClassFactory&) = delete;
	ClassFactory& operator= (const ClassFactory&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	// IClassFactory
	tresult createInstance (UIDRef classUID, UIDRef iid, void** object) override;
	void getFactoryInfo (FactoryInfo& info) override { info = factoryInfo; }
	int32_t getClassCount () override { return entries.count (); }
	bool getClassDescription (int32_t index, ClassDescription& description) override;
	bool getClassAttributes (UIDRef classUID, IAttributeList& receiver) override;

	/** Refuses (with a warning) a class id that is registered already. The
	    attribute list is retained. */
	bool registerClass (const ClassDescription& description, CreateFunction create, void* userData,
	                    IAttributeList* attributes = nullptr);
	bool unregisterClass (UIDRef classUID);
	bool removeAll ();
	void setFactoryInfo (const FactoryInfo& info) { factoryInfo = info; }

	/** Report the subcategory as "Class:Folder". */
	void setFolderAttributes (bool state) { folderAttributes = state; }
	/** Report translated names as "Class:LocalizedName" and the like. */
	void setLocalizedAttributes (bool state) { localizedAttributes = state; }
	/** Retains the provider (null allowed). */
	void setAttributeProvider (IClassAttributeProvider* provider);

	struct Entry
	{
		ClassDescription description;
		CreateFunction create = nullptr;
		void* userData = nullptr;
		IAttributeList* attributes = nullptr;
	};
	/** The entry of the class id (borrowed), or null. */
	Entry* findEntry (UIDRef classUID) const;

private:
	~ClassFactory () override;

	bool folderAttributes = false;
	bool localizedAttributes = false;
	AutoPtr<IClassAttributeProvider> attributeProvider;
	FactoryInfo factoryInfo;
	Core::Vector<Entry*> entries;
	Core::Vector<Entry*> uidTable[kBucketCount];

	static int32_t bucketOf (UIDRef classUID);
	static void freeEntry (Entry* entry);
};
