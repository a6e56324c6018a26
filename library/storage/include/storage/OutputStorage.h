#pragma once
// A storage for streaming saves: the writer of a JSON archive that objects
// write into directly, instead of into an attribute list.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "text/json/IAttributeHandler.h"

class Container;

class OutputStorage: public Object
{
	DECLARE_CLASS (OutputStorage, Object)

public:
	/** The writer is not owned. */
	explicit OutputStorage (IAttributeHandler& writer);

	IAttributeHandler& getWriter () const { return writer; }

	/** The objects as an array of objects, each written by its streaming
	    save; false as soon as one fails (the array is left open). No class
	    streams itself yet, so only an empty container is written. */
	bool writeObjects (const CString& name, const Container& objects);

private:
	IAttributeHandler& writer;
};
