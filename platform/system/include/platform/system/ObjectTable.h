#pragma once
// The object table of the system layer: objects published under a name, so
// that other modules and scripts find them by name or by object URL
// ("object://" name "/" path inside the object's tree). The object marked as
// the host application also answers the name "hostapp".

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;
class String;

struct IObjectTable
{
	enum Flags : uint32_t
	{
		kHostApp = 1u << 0 ///< answers "hostapp" (the first object so marked)
	};

	/** Holds the object with one reference; false for null or an empty name. */
	virtual bool registerObject (IUnknown* object, const CString& name, uint32_t flags) = 0;
	/** Withdraws every entry of the object. */
	virtual void unregisterObject (IUnknown* object) = 0;
	/** The object of the name (or the host application for "hostapp"), no
	    reference added; null when none. */
	virtual IUnknown* getObjectByName (const CString& name) = 0;
	/** "object://name/path": the object of the name, or the node its path
	    leads to inside it; null for another protocol or when a step fails. */
	virtual IUnknown* getObjectByUrl (const String& url) = 0;

protected:
	~IObjectTable () = default;
};

/** The one object table of the process; never null, never released. */
IObjectTable* GetObjectTable ();
