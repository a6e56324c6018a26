#pragma once
// Named subjects: one subject per name for the whole process, made on the
// first request, so that senders and receivers meet by name.

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;

struct IAtomTable
{
	/** The atom of the name (it answers ISubject) with one reference for the
	    caller, or null. Names compare byte for byte. */
	virtual IUnknown* getAtom (const CString& name) = 0;

	/** While refusing, every request answers null (tests of callers
	    without a channel). */
	virtual void setRefusing (bool refusing) = 0;
	/** Requests made so far. */
	virtual int32_t getRequestCount () = 0;

protected:
	~IAtomTable () = default;
};

IAtomTable* GetAtomTable ();
