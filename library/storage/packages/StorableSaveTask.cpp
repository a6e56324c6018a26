/*
 * Holds a reference to the storable for the task's lifetime and turns its yes-or-no save result
 * into a result code.
 */
#include "packages/StorableSaveTask.h"

#include "storage/IStorable.h"

StorableSaveTask::StorableSaveTask (IStorable& storable)
: storable (storable)
{
	storable.retain ();
}

StorableSaveTask::~StorableSaveTask ()
{
	storable.release ();
}

tresult StorableSaveTask::write (IStream& stream, IUnknown* progress)
{
	return storable.save (stream) ? kResultOk : kResultFailed;
}
