#pragma once
// The file selector of the GUI layer: the user picks a file to open or a
// place to save, among the file types added.
//
// The stand-in shows nothing: each run takes the next answer the test
// queued (a native path: chosen; empty: cancelled; nothing queued:
// cancelled) and notes what it was given.

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <string>
#include <vector>

class FileType;
struct IUrl;

struct IFileSelector: IUnknown
{
	enum Mode : int32_t
	{
		kOpen = 0,
		kSave = 2
	};

	virtual void addFileType (const FileType& type) = 0;
	virtual void setFileName (const String& name) = 0;
	/** True when the user chose a file. */
	virtual bool run (int32_t mode, const String& title, int32_t reserved1, int32_t reserved2) = 0;
	/** The chosen location (no reference added), or null. */
	virtual IUrl* getUrl (int32_t index) = 0;

	static constexpr UID kIID {0xABCBBF1B, 0x0A5B, 0x4194, 0x94, 0x98, 0x06, 0x49, 0x5E, 0xFD, 0x7E, 0x99};

protected:
	~IFileSelector () = default;
};

constexpr UID kFileSelectorClassUID {0xACFD316A, 0x371D, 0x4BA2, 0x9B, 0x7E, 0x45, 0xCE, 0xC8, 0x7A, 0x2C, 0xBF};

// For tests -----------------------------------------------------------------

struct FileSelectorRecord
{
	std::vector<std::string> extensions; ///< of the file types added
	std::string fileName;                ///< UTF-8
	int32_t mode = 0;
	bool chosen = false;
};

struct FileSelectorTestHooks
{
	/** The next run chooses this native path (UTF-8); empty cancels. */
	static void queueChoice (const std::string& path);
	static const std::vector<FileSelectorRecord>& getRuns ();
	static void reset ();
	static void setCreationEnabled (bool state);
};
