#pragma once
// The error handler of the system layer: error events collected in nested
// contexts. An event reported outside every context is printed as one line.

#include "core/object/ErrorEvent.h"

#include <cstdint>

struct IErrorContext
{
	virtual int32_t countEvents () = 0;
	/** The event, or null outside 0..count-1. */
	virtual const ErrorEvent* getEvent (int32_t index) = 0;
	virtual int32_t countChildren () = 0;
	virtual IErrorContext* getChild (int32_t index) = 0;

protected:
	~IErrorContext () = default;
};

struct IErrorHandler
{
	/** Copies the event into the current context (the event need only be
	    valid during the call). */
	virtual void report (const ErrorEvent& event) = 0;
	/** Opens a context nested in the current one (or a top-level one). */
	virtual void beginContext () = 0;
	/** Closes the current context; a nested one stays with its parent. */
	virtual void endContext () = 0;
	/** The innermost open context, or null; valid until it is closed. */
	virtual IErrorContext* getCurrentContext () = 0;
	/** Moves the context's events and nested contexts to its enclosing
	    context; a top-level context prints its events instead. */
	virtual void passContext (IErrorContext* context) = 0;

protected:
	~IErrorHandler () = default;
};

IErrorHandler* GetErrorHandler ();
