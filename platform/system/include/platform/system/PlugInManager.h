#pragma once
// The plug-in manager of the system layer: creates objects by class id over
// the class factories registered with it, asked in the order they were
// registered.

#include "core/portable/IUnknown.h"

struct IClassFactory;

struct IPlugInManager
{
	/** The first object that a registered factory makes of the class,
	    queried for the interface: one reference in object, or null. An
	    all-zero class id stands for the interface id. */
	virtual tresult createInstance (UIDRef classUID, UIDRef iid, void** object) = 0;

	/** Appends the factory (retained); a factory registered already is refused. */
	virtual bool registerFactory (IClassFactory* factory) = 0;
	/** Removes and releases the factory; false when it is not registered. */
	virtual bool unregisterFactory (IClassFactory* factory) = 0;
	virtual int32_t countFactories () = 0;

	/** createInstance for an interface type. */
	template<class Interface>
	Interface* createObject (UIDRef classUID)
	{
		void* object = nullptr;
		if (createInstance (classUID, Interface::kIID, &object) != kResultOk)
			return nullptr;
		return static_cast<Interface*> (object);
	}

protected:
	~IPlugInManager () = default;
};

/** The one plug-in manager of the process; never null, never released. */
IPlugInManager* GetPlugInManager ();
