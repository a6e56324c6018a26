#pragma once
// Accepts locations of other hosts than its own (or, inverted, of its own).

#include "core/object/Object.h"
#include "core/values/String.h"
#include "storage/IFileFilter.h"

class HostFilter: public Object,
				  public IFileFilter
{
public:
	explicit HostFilter (const String& host = String (), bool invert = false)
	: host (host),
	  invert (invert)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** The host differs (case-sensitive); turned around when inverted. */
	bool matches (IUrl& url) override;

private:
	String host;
	bool invert;
};
