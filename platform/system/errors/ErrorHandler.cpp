/*
 * Collects error events in a tree of nested contexts, or prints them when no context is open. The
 * stack of open contexts holds plain pointers; ownership lies with the top-level list and with
 * each parent's children. One handler serves the whole process, so a report lands in the context
 * opened last, whichever thread opened it. passContext finds only open contexts, so it must come
 * before the endContext that closes the one passed.
 */
#include "platform/system/ErrorHandler.h"
#include "platform/system/DebugServices.h"

#include "core/values/CString.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

class ErrorContext final: public IErrorContext
{
public:
	explicit ErrorContext (ErrorContext* parent)
	: parent (parent)
	{}

	int32_t countEvents () override { return int32_t (events.size ()); }
	const ErrorEvent* getEvent (int32_t index) override
	{
		// The pointer leads into the vector: use it before the next report into this context,
		// which may move the events.
		return index >= 0 && index < countEvents () ? &events[size_t (index)] : nullptr;
	}
	int32_t countChildren () override { return int32_t (children.size ()); }
	IErrorContext* getChild (int32_t index) override
	{
		return index >= 0 && index < countChildren () ? children[size_t (index)].get () : nullptr;
	}

	ErrorContext* parent;
	std::vector<ErrorEvent> events;
	std::vector<std::unique_ptr<ErrorContext>> children;
};

/** One line for an event that no context collects. */
void printEvent (const ErrorEvent& event)
{
	MutableCString line ("### Error: ");
	line.appendString (event.message, TextEncoding::kUTF8);
	line.appendPrintf (" (code 0x%08X)\n", uint32_t (event.code));
	DebugPrintCString (line.str ());
}

class ErrorHandler final: public IErrorHandler
{
public:
	void report (const ErrorEvent& event) override
	{
		std::unique_lock<std::recursive_mutex> guard (lock);
		if (open.empty ())
		{
			// Released first, so that this lock is not held while the sink's lock is taken and the
			// sink runs.
			guard.unlock ();
			printEvent (event);
			return;
		}
		open.back ()->events.push_back (event);
	}

	void beginContext () override
	{
		std::lock_guard<std::recursive_mutex> guard (lock);
		if (open.empty ())
		{
			topLevel.push_back (std::make_unique<ErrorContext> (nullptr));
			open.push_back (topLevel.back ().get ());
		}
		else
		{
			ErrorContext* parent = open.back ();
			parent->children.push_back (std::make_unique<ErrorContext> (parent));
			open.push_back (parent->children.back ().get ());
		}
	}

	void endContext () override
	{
		std::lock_guard<std::recursive_mutex> guard (lock);
		if (open.empty ())
			return;
		ErrorContext* closing = open.back ();
		open.pop_back ();
		// A nested context stays with its parent; a top-level one is done.
		if (closing->parent == nullptr)
			for (auto it = topLevel.begin (); it != topLevel.end (); ++it)
				if (it->get () == closing)
				{
					// Deletes the whole tree below it, nested contexts closed earlier included.
					topLevel.erase (it);
					break;
				}
	}

	IErrorContext* getCurrentContext () override
	{
		std::lock_guard<std::recursive_mutex> guard (lock);
		return open.empty () ? nullptr : open.back ();
	}

	void passContext (IErrorContext* given) override
	{
		std::unique_lock<std::recursive_mutex> guard (lock);
		ErrorContext* context = find (given);
		if (context == nullptr)
			return;
		ErrorContext* parent = context->parent;
		if (parent == nullptr)
		{
			std::vector<ErrorEvent> events;
			events.swap (context->events);
			context->children.clear ();
			guard.unlock ();
			for (const ErrorEvent& event : events)
				printEvent (event);
			return;
		}
		// With A in the parent and B, C here, the parent ends up with A, B, C; this context stays
		// open and empty.
		for (ErrorEvent& event : context->events)
			parent->events.push_back (event);
		context->events.clear ();
		for (auto& child : context->children)
		{
			// endContext takes a null parent for top level and passContext moves events along this
			// pointer, so it must follow the child to its new owner.
			child->parent = parent;
			parent->children.push_back (std::move (child));
		}
		context->children.clear ();
	}

private:
	std::recursive_mutex lock;
	std::vector<std::unique_ptr<ErrorContext>> topLevel; ///< open top-level contexts
	std::vector<ErrorContext*> open;                     ///< innermost last

	/** The context among those the handler holds, or null for a stranger. */
	ErrorContext* find (IErrorContext* given)
	{
		// Compares addresses without touching the given object; null or a nested context already
		// closed is not on the stack and so not found.
		for (ErrorContext* context : open)
			if (context == given)
				return context;
		return nullptr;
	}
};

} // namespace

IErrorHandler* GetErrorHandler ()
{
	static ErrorHandler* handler = new ErrorHandler;
	return handler;
}
