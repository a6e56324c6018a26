#pragma once
// The base of the tasks that write one package item; the package runs them
// through IArchiveSaveTask when it writes.

#include "core/object/Object.h"
#include "storage/IArchiveSaveTask.h"

class ArchiveSaveTask: public Object,
					   public IArchiveSaveTask
{
	DECLARE_CLASS (ArchiveSaveTask, Object)
public:
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	tresult write (IStream& stream, IUnknown* progress) override = 0;
};
