#pragma once
// The plug-in manager of the system layer: creates objects by class id over
// the class factories registered with it, asked in the order they were
// registered, describes the class of an object and takes plug-in objects
// back.
//
// The program ships no plug-ins, so the stand-in's folder scan loads no code:
// it notes what it was asked and finds none.

#include "core/factory/ClassDescription.h"
#include "core/portable/IUnknown.h"

#include <string>
#include <vector>

struct IAttributeList;
struct IClassFactory;

/** What one folder scan was asked. */
struct PlugInScanRecord
{
	std::string folder; ///< native path, UTF-8
	std::string category;
	bool recursive = false;
	bool filtered = false;
};

struct IPlugInManager
{
	/** The first object that a registered factory makes of the class,
	    queried for the interface: one reference in object, or null. An
	    all-zero class id stands for the interface id. */
	virtual tresult createInstance (UIDRef classUID, UIDRef iid, void** object) = 0;
	/** createInstance of the first class a registered factory describes with
	    this name; kClassNotRegistered when none does. */
	virtual tresult createInstanceByName (const String& className, UIDRef iid, void** object) = 0;

	/** Appends the factory (retained); a factory registered already is refused. */
	virtual bool registerFactory (IClassFactory* factory) = 0;
	/** Removes and releases the factory; false when it is not registered. */
	virtual bool unregisterFactory (IClassFactory* factory) = 0;
	virtual int32_t countFactories () = 0;

	/** Scans the folder (a native path, UTF-8) for plug-ins of the category,
	    with an optional file filter; answers how many were found. */
	virtual int32_t scanFolder (const std::string& folder, const char* category, bool recursive, IUnknown* filter) = 0;
	/** The exit at the end of the program: unloads the plug-ins. Factories
	    and objects made already stay; later scans still work. */
	virtual void exit () = 0;
	/** Takes over the caller's reference to a plug-in object and lets it go. */
	virtual void releaseInstance (IUnknown* instance) = 0;
	/** The class of the object as a registered factory describes it: the
	    object's class id (from its type information) must be one a factory
	    offers. False when there is no such description. */
	virtual bool getClassDescription (ClassDescription& description, IUnknown* instance) = 0;
	/** The attributes of the class a registered factory offers under this
	    class id, added to the receiver; false when no factory offers it or
	    it has none. */
	virtual bool getClassAttributes (UIDRef classUID, IAttributeList& receiver) = 0;

	// For tests -------------------------------------------------------------
	virtual const std::vector<PlugInScanRecord>& getScans () const = 0;
	virtual int32_t countReleasedInstances () const = 0;
	virtual int32_t countExits () const = 0;
	virtual void resetRecords () = 0;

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
