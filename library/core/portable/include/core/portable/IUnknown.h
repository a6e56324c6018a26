#pragma once
// The three operations that begin every interface table.

#include "core/portable/ResultCode.h"
#include "core/portable/UID.h"

struct IUnknown
{
	virtual tresult queryInterface (UIDRef iid, void** object) = 0;
	virtual int32_t retain () = 0;
	virtual int32_t release () = 0;

	static constexpr UID kIID = kIUnknownUID;

protected:
	~IUnknown () = default;
};

/** Declares the interface id of an interface struct. */
#define DECLARE_IID(Interface) static const UID kIID

/** True when two interface pointers name the same object: both, asked for
    IUnknown, answer the same pointer. Two nulls are the same object. */
bool isSameObject (IUnknown* a, IUnknown* b);
