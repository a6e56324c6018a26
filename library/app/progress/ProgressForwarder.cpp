/*
 * Passes progress calls on to a child sink that it shares ownership of, so a subclass can add work
 * to single calls. Without a child the calls do nothing.
 */
#include "app/ProgressForwarder.h"

ProgressForwarder::ProgressForwarder (IProgressSink* child)
: child (AutoPtr<IProgressSink>::shared (child))
{}

tresult ProgressForwarder::queryInterface (UIDRef iid, void** object)
{
	// The details line belongs to the level this object stands for.
	if (object && iid == IProgressDetails::kIID)
	{
		*object = nullptr;
		return child ? child->queryInterface (iid, object) : kNoInterface;
	}
	// Any other interface is answered by this object itself, so progress calls keep passing
	// through it.
	return queryInterfaceOf<RefCounted, IProgressSink> (this, iid, object);
}

void ProgressForwarder::beginProgress ()
{
	if (child)
		child->beginProgress ();
}

void ProgressForwarder::endProgress ()
{
	if (child)
		child->endProgress ();
}

void ProgressForwarder::setProgressText (const String& text)
{
	if (child)
		child->setProgressText (text);
}

void ProgressForwarder::updateProgress (const ProgressState& state)
{
	if (child)
		child->updateProgress (state);
}

bool ProgressForwarder::isCanceled ()
{
	// No child means not canceled, so work without a display runs on.
	return child && child->isCanceled ();
}
