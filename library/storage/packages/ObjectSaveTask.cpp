/*
 * Holds the handler and the object until the package runs the task, then writes the object as XML.
 * The object is read in write, so changes made after queueing are saved too.
 */
#include "packages/ObjectSaveTask.h"

#include "storage/ArchiveHandler.h"
#include "storage/XmlArchive.h"

ObjectSaveTask::ObjectSaveTask (ArchiveHandler& handler, const CString& rootName, const Object& object, uint32_t flags)
: handler (handler),
  rootName (rootName),
  object (object),
  flags (flags)
{
	handler.retain ();
	// Counting references needs a non-const object; the cast serves only that.
	const_cast<Object&> (object).retain ();
}

ObjectSaveTask::~ObjectSaveTask ()
{
	const_cast<Object&> (object).release ();
	handler.release ();
}

tresult ObjectSaveTask::write (IStream& stream, IUnknown* progress)
{
	XmlArchive archive (&stream, &handler.getContext (), handler.getType ().str ());
	archive.setFlags (flags);
	return archive.saveObject (rootName, object) ? kResultOk : kResultFailed;
}
