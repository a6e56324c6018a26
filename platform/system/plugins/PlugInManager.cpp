#include "platform/system/PlugInManager.h"

#include "core/factory/IClassFactory.h"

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
		UIDRef wanted = classUID == UID () ? iid : classUID;
		// A factory may register or unregister others while it creates.
		std::vector<IClassFactory*> snapshot = factories;
		for (IClassFactory* factory : snapshot)
			factory->retain ();
		tresult result = kClassNotRegistered;
		for (IClassFactory* factory : snapshot)
		{
			if (*object == nullptr)
			{
				void* created = nullptr;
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

	bool registerFactory (IClassFactory* factory) override
	{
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
		factories.erase (found);
		factory->release ();
		return true;
	}

	int32_t countFactories () override { return int32_t (factories.size ()); }

private:
	std::vector<IClassFactory*> factories; ///< one reference each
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
