#pragma once
// Error events reported to the system layer's error handler, and the scopes
// whose error contexts collect them.

#include "core/object/ErrorEvent.h"

struct IErrorContext;

/** Hands the event to the error handler. */
void reportEvent (const ErrorEvent& event);
/** Reports an event of type 2 with the text and code, dated 1900-01-01 00:00. */
void reportError (const String& message, int32_t code);

/** Opens an error context for its lifetime and answers what it collected. */
class ErrorContextScope
{
public:
	ErrorContextScope ();
	~ErrorContextScope ();
	ErrorContextScope (const ErrorContextScope&) = delete;
	ErrorContextScope& operator= (const ErrorContextScope&) = delete;

	IErrorContext* getContext () const { return context; }
	/** True when the context holds an event (deep: or any nested context). */
	bool hasErrors (bool deep = false) const;
	/** The code of the first event (deep: else of the first nested one,
	    depth first); 0 when there is none. */
	int32_t getErrorCode (bool deep = false) const;
	/** Hands the context's content to the enclosing context. */
	void passContext ();

private:
	IErrorContext* context = nullptr;
};
