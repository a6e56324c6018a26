#pragma once
// The application's identity as the system layer knows it: the company, the
// title and the flags the application announced at start.

#include "core/values/String.h"

#include <cstdint>

struct ISystem
{
	virtual void setApplicationIdentity (const String& company, const String& title, uint32_t flags) = 0;
	virtual const String& getCompany () const = 0;
	virtual const String& getTitle () const = 0;
	virtual uint32_t getFlags () const = 0;

protected:
	~ISystem () = default;
};

/** The one system service of the process; never null, never released. */
ISystem* GetSystem ();
