/*
 * Forwards errors to the system's error handler and lets a caller collect those of one stretch of
 * code. An ErrorContextScope opens a context when built and closes it when destroyed, so scopes
 * must nest; in between, it can be asked for events and codes.
 */
#include "core/object/ErrorReporting.h"
#include "platform/system/ErrorHandler.h"

namespace {

bool anyEvents (IErrorContext* context, bool deep)
{
	if (context == nullptr)
		return false;
	if (context->countEvents () > 0)
		return true;
	if (deep)
		for (int32_t i = 0; i < context->countChildren (); i++)
			if (anyEvents (context->getChild (i), true))
				return true;
	return false;
}

// Searches depth first, the context's own first event before its children, so an outer error hides
// the code of a nested one.
bool firstCode (IErrorContext* context, bool deep, int32_t& code)
{
	if (context == nullptr)
		return false;
	if (const ErrorEvent* event = context->getEvent (0))
	{
		code = event->code;
		return true;
	}
	if (deep)
		for (int32_t i = 0; i < context->countChildren (); i++)
			if (firstCode (context->getChild (i), true, code))
				return true;
	return false;
}

} // namespace

void reportEvent (const ErrorEvent& event)
{
	GetErrorHandler ()->report (event);
}

void reportError (const String& message, int32_t code)
{
	ErrorEvent event;
	event.type = 2;
	event.message = message;
	event.code = code;
	event.year = 1900;
	event.month = 1;
	event.day = 1;
	reportEvent (event);
}

ErrorContextScope::ErrorContextScope ()
{
	IErrorHandler* handler = GetErrorHandler ();
	handler->beginContext ();
	context = handler->getCurrentContext ();
}

ErrorContextScope::~ErrorContextScope ()
{
	GetErrorHandler ()->endContext ();
}

bool ErrorContextScope::hasErrors (bool deep) const
{
	return anyEvents (context, deep);
}

// Returns 0 both without events and for an event whose code is 0; hasErrors tells the two apart.
int32_t ErrorContextScope::getErrorCode (bool deep) const
{
	int32_t code = 0;
	return firstCode (context, deep, code) ? code : 0;
}

void ErrorContextScope::passContext ()
{
	GetErrorHandler ()->passContext (context);
}
