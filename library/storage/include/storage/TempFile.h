#pragma once
// A temporary file or folder that exists as long as its object.

#include "storage/File.h"

class TempFile: public File
{
public:
	/** The template is the name of the temporary file ("notes.txt" gives
	    ".../notes-XXXXXX.txt"). */
	explicit TempFile (const String& nameTemplate = String ());
	/** A temporary file holding the content of the stream. */
	TempFile (IStream& content, const String& nameTemplate = String ());
	~TempFile () override;

private:
	void makeLocation (const String& nameTemplate);
};
