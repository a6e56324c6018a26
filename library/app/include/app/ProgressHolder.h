#pragma once
// Holds a progress object between its beginProgress and its endProgress.

#include "platform/gui/Progress.h"

#include "core/portable/RefCounted.h"

class ProgressHolder
{
public:
	ProgressHolder () = default;
	/** Takes over the caller's reference and begins the progress (null: empty). */
	explicit ProgressHolder (IProgressSink* progress)
	: progress (progress)
	{
		if (progress)
			progress->beginProgress ();
	}
	ProgressHolder (ProgressHolder&& other) noexcept
	: progress (other.progress.detach ())
	{}
	ProgressHolder& operator= (ProgressHolder&& other) noexcept
	{
		if (this != &other)
		{
			reset ();
			progress = other.progress.detach ();
		}
		return *this;
	}
	ProgressHolder (const ProgressHolder&) = delete;
	ProgressHolder& operator= (const ProgressHolder&) = delete;
	~ProgressHolder () { reset (); }

	/** Ends the held progress and releases it. */
	void reset ()
	{
		// Taken out first: endProgress may reach this holder again.
		AutoPtr<IProgressSink> ending (progress.detach ());
		if (ending)
			ending->endProgress ();
	}

	IProgressSink* get () const { return progress; }
	IProgressSink* operator->() const { return progress; }
	explicit operator bool () const { return progress.get () != nullptr; }

private:
	AutoPtr<IProgressSink> progress;
};
