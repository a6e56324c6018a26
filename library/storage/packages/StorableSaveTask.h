#pragma once
// Writes an item through a storable's own save.

#include "storage/ArchiveSaveTask.h"

struct IStorable;

class StorableSaveTask: public ArchiveSaveTask
{
public:
	/** Retains the storable. */
	explicit StorableSaveTask (IStorable& storable);
	~StorableSaveTask () override;
	tresult write (IStream& stream, IUnknown* progress) override;

private:
	IStorable& storable;
};
