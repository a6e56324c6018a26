#pragma once
// A storage for streaming saves: the writer of a JSON archive that objects
// write into directly, instead of into an attribute list.

#include "core/object/Object.h"
#include "text/json/IAttributeHandler.h"

class OutputStorage: public Object
{
	DECLARE_CLASS (OutputStorage, Object)

public:
	/** The writer is not owned. */
	explicit OutputStorage (IAttributeHandler& writer);

	IAttributeHandler& getWriter () const { return writer; }

private:
	IAttributeHandler& writer;
};
