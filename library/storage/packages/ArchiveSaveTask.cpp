/*
 * Lets save tasks be queried as IArchiveSaveTask, the interface package writers queue.
 */
#include "storage/ArchiveSaveTask.h"

DEFINE_CLASS_ABSTRACT (ArchiveSaveTask, Object, "ArchiveSaveTask");

tresult ArchiveSaveTask::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IArchiveSaveTask> (this, iid, object);
}
