#pragma once
// Writes an item as the XML document of an object, with the handler's
// context and type and the archive flags given when it was made.

#include "storage/ArchiveSaveTask.h"

#include "core/values/CString.h"

class ArchiveHandler;

class ObjectSaveTask: public ArchiveSaveTask
{
public:
	/** Retains the handler and the object. */
	ObjectSaveTask (ArchiveHandler& handler, const CString& rootName, const Object& object, uint32_t flags);
	~ObjectSaveTask () override;
	tresult write (IStream& stream, IUnknown* progress) override;

	uint32_t getArchiveFlags () const { return flags; }

private:
	ArchiveHandler& handler;
	MutableCString rootName;
	const Object& object;
	uint32_t flags;
};
