#pragma once

#include "core/portable/IUnknown.h"
#include "core/portable/RefCounted.h"
#include "core/portable/ResultCode.h"

/** The interface an object offers, held, or empty when it offers none: used by
    the root's incoming and menu parts on the objects the device's messages reach. */
namespace ClientRootQuery {

template<class Interface>
AutoPtr<Interface> queryOf (IUnknown* object)
{
	void* found = nullptr;
	if (object == nullptr || object->queryInterface (Interface::kIID, &found) != kResultOk)
		return AutoPtr<Interface> ();
	return AutoPtr<Interface> (static_cast<Interface*> (found));
}

} // namespace ClientRootQuery
