#pragma once
// Signals "changed" to its own observers when one value of the global
// registry changes.

#include "core/object/Object.h"
#include "core/values/CString.h"

class RegistryValueObserver: public Object
{
	DECLARE_CLASS (RegistryValueObserver, Object)

public:
	RegistryValueObserver (const CString& section, const CString& key);
	~RegistryValueObserver () override;

	void notify (ISubject* subject, IMessage& message) override;

private:
	MutableCString section;
	MutableCString key;
	bool observing = false;
};
