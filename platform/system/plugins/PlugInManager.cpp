/*
 * Keeps a list of class factories and creates instances through them, by class UID, by interface
 * or by class name. Factories are asked in the order registered, so an earlier one wins. Names and
 * attributes are found by walking the class descriptions that the factories report. Folder scans,
 * released instances and exits are only recorded, for the getters to report until resetRecords.
 * The list has no lock of its own.
 */
#include "platform/system/PlugInManager.h"

#include "core/factory/IClassFactory.h"
#include "core/object/IObject.h"
#include "core/object/ITypeInfo.h"
#include "platform/system/ServiceTrace.h"

#include <algorithm>
#include <vector>

namespace {

class PlugInManager: public IPlugInManager
{
public:
	tresult createInstance (UIDRef classUID, UIDRef iid, void** object) override
	{
		if (object == nullptr)
			return kInvalidArgument;
		*object = nullptr;
		// A null class UID asks by interface: iid then stands in for the class.
		UIDRef wanted = classUID == UID () ? iid : classUID;
		// A factory may register or unregister others while it creates.
		std::vector<IClassFactory*> snapshot = factories;
		// These references keep a factory alive until its turn, even if an earlier one unregisters
		// it.
		for (IClassFactory* factory : snapshot)
			factory->retain ();
		tresult result = kClassNotRegistered;
		for (IClassFactory* factory : snapshot)
		{
			// After a success the loop still runs to the end, because it also gives back the
			// references taken above.
			if (*object == nullptr)
			{
				void* created = nullptr;
				// Success with a null object counts as a miss. A factory's own error code is
				// dropped: if none creates, the caller gets kClassNotRegistered.
				if (factory->createInstance (wanted, iid, &created) == kResultOk && created)
				{
					*object = created;
					result = kResultOk;
				}
			}
			factory->release ();
		}
		return result;
	}

	tresult createInstanceByName (const String& className, UIDRef iid, void** object) override
	{
		if (object == nullptr)
			return kInvalidArgument;
		*object = nullptr;
		if (className.isEmpty ())
			return kClassNotRegistered;
		for (IClassFactory* factory : factories)
			for (int32_t i = 0, count = factory->getClassCount (); i < count; i++)
			{
				ClassDescription candidate;
				// The first class of that name decides, even if creating it fails. Returning at
				// once also matters because createInstance may change the list being walked here.
				if (factory->getClassDescription (i, candidate) && candidate.name == className)
					return createInstance (candidate.classUID, iid, object);
			}
		return kClassNotRegistered;
	}

	bool registerFactory (IClassFactory* factory) override
	{
		// A factory is listed at most once, so a single unregisterFactory gives back its
		// reference.
		if (factory == nullptr || std::find (factories.begin (), factories.end (), factory) != factories.end ())
			return false;
		factory->retain ();
		factories.push_back (factory);
		return true;
	}

	bool unregisterFactory (IClassFactory* factory) override
	{
		auto found = std::find (factories.begin (), factories.end (), factory);
		if (found == factories.end ())
			return false;
		// Taken off the list before the release, which may destroy the factory.
		factories.erase (found);
		factory->release ();
		return true;
	}

	int32_t countFactories () override { return int32_t (factories.size ()); }

	int32_t scanFolder (const std::string& folder, const char* category, bool recursive, IUnknown* filter) override
	{
		PlugInScanRecord record;
		record.folder = folder;
		record.category = category ? category : "";
		record.recursive = recursive;
		record.filtered = filter != nullptr;
		// The request is only noted for getScans; the folder is not opened, hence the count of 0.
		scans.push_back (record);
		return 0;
	}

	void exit () override
	{
		// No plug-in code is ever loaded (see scanFolder), so there is none to unload.
		ServiceTrace::record ("PlugInManager::exit");
		exits++;
	}

	void releaseInstance (IUnknown* instance) override
	{
		if (instance == nullptr)
			return;
		released++;
		instance->release ();
	}

	bool getClassDescription (ClassDescription& description, IUnknown* instance) override
	{
		if (instance == nullptr)
			return false;
		IObject* object = nullptr;
		if (instance->queryInterface (IObject::kIID, reinterpret_cast<void**> (&object)) != kResultOk || !object)
			return false;
		// Copied before the release, which may drop the last reference to the object.
		UID classUID = object->getTypeInfo ().getClassUID ();
		object->release ();
		if (classUID == UID ())
			return false;
		for (IClassFactory* factory : factories)
			for (int32_t i = 0, count = factory->getClassCount (); i < count; i++)
			{
				ClassDescription candidate;
				if (factory->getClassDescription (i, candidate) && candidate.classUID == classUID)
				{
					// Written only on a match, so a failed call leaves the caller's description as
					// it was.
					description = candidate;
					return true;
				}
			}
		return false;
	}

	bool getClassAttributes (UIDRef classUID, IAttributeList& receiver) override
	{
		if (classUID == UID ())
			return false;
		for (IClassFactory* factory : factories)
			for (int32_t i = 0, count = factory->getClassCount (); i < count; i++)
			{
				ClassDescription candidate;
				// The first factory that describes the class gives the final answer, even when
				// that is false.
				if (factory->getClassDescription (i, candidate) && candidate.classUID == classUID)
					return factory->getClassAttributes (classUID, receiver);
			}
		return false;
	}

	const std::vector<PlugInScanRecord>& getScans () const override { return scans; }
	int32_t countReleasedInstances () const override { return released; }
	int32_t countExits () const override { return exits; }

	void resetRecords () override
	{
		// Only the records are cleared; the factories stay registered.
		scans.clear ();
		released = 0;
		exits = 0;
	}

private:
	std::vector<IClassFactory*> factories; ///< one reference each
	std::vector<PlugInScanRecord> scans;
	int32_t released = 0;
	int32_t exits = 0;
};

} // namespace

IPlugInManager* GetPlugInManager ()
{
	// Made on first use, also by static initializers that register their
	// factories before main; never destroyed, so that no factory is released
	// after the allocator has gone.
	static PlugInManager* manager = new PlugInManager;
	return manager;
}
