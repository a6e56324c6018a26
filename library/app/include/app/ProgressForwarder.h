#pragma once
// A progress object that passes the bar and the text on to another one (its
// child) but keeps the title and the cancel button to itself, and makes no
// sub-progress of its own.

#include "platform/gui/Progress.h"

#include "core/portable/RefCounted.h"

class ProgressForwarder: public RefCounted,
						 public IProgressSink
{
public:
	/** Holds the child with a reference (null: calls go nowhere). */
	explicit ProgressForwarder (IProgressSink* child);

	/** IProgressSink, and the child's own answer for IProgressDetails. */
	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	/** Nothing. */
	void setTitle (const String& title) override {}
	/** Nothing. */
	void setCancelEnabled (bool state) override {}
	void beginProgress () override;
	void endProgress () override;
	/** Always null. */
	IProgressSink* createSubProgress () override { return nullptr; }
	void setProgressText (const String& text) override;
	void updateProgress (const ProgressState& state) override;
	/** The child's answer; false without a child. */
	bool isCanceled () override;

	IProgressSink* getChild () const { return child; }

protected:
	~ProgressForwarder () override = default;

	AutoPtr<IProgressSink> child;
};
