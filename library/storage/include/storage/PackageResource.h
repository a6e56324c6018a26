#pragma once
// A named package item whose content another object keeps and saves.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "core/values/String.h"

class PackageResource: public Object
{
	DECLARE_CLASS (PackageResource, Object)
public:
	PackageResource () = default;
	/** Retains the owner (null allowed). */
	PackageResource (const CString& id, const String& path, IUnknown* owner);
	~PackageResource () override;

	const CString& getId () const { return id; }
	const String& getPath () const { return path; }
	/** The owner (borrowed), or null. */
	IUnknown* getOwner () const { return owner; }

	/** Copies id and path and shares the owner. */
	Object* clone () const override;

private:
	MutableCString id;
	String path;
	IUnknown* owner = nullptr;
};
