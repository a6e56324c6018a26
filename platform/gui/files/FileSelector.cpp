/*
 * Supplies the file selector created by class id. If a native maker is installed, creation goes to
 * it; otherwise the selector made here answers from a queue of paths. The caller adds file types
 * and a file name first, then calls run, which takes the next path and logs the gathered settings,
 * and then asks for the URL.
 */
#include "platform/gui/FileSelector.h"
#include "platform/gui/ScreenHooks.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Object.h"
#include "platform/system/PlugInManager.h"
#include "storage/FileType.h"
#include "storage/Url.h"

#include <deque>

namespace {

// Main thread only, as every call of the GUI layer.
std::vector<FileSelectorRecord> runs;
std::deque<std::string> choices;
bool creationEnabled = true;

class FileSelector: public Object,
					public IFileSelector
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IFileSelector> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void addFileType (const FileType& type) override
	{
		record.extensions.push_back (MutableCString (type.getExtension (), TextEncoding::kUTF8).str ());
	}

	void setFileName (const String& name) override
	{
		record.fileName = MutableCString (name, TextEncoding::kUTF8).str ();
	}

	bool run (int32_t mode, const String& title, int32_t, int32_t) override
	{
		record.mode = mode;
		std::string path;
		if (!choices.empty ())
		{
			path = choices.front ();
			choices.pop_front ();
		}
		// An empty path, whether queued as such or left by an empty queue, counts as no choice,
		// and run returns false.
		record.chosen = !path.empty ();
		if (record.chosen)
		{
			chosen = AutoPtr<Url> (new Url);
			chosen->setNativePathUTF8 (path.c_str (), Url::kFile);
		}
		// Logs a copy, so later calls on this selector don't change the entry.
		runs.push_back (record);
		return record.chosen;
	}

	// Only index 0 exists, and only after a choice. The selector keeps its reference, so the
	// pointer is good no longer than the selector holds that URL.
	IUrl* getUrl (int32_t index) override
	{
		return index == 0 && chosen ? static_cast<IUrl*> (chosen.get ()) : nullptr;
	}

private:
	FileSelectorRecord record;
	AutoPtr<Url> chosen;
};

IUnknown* createSelector (UIDRef, void*)
{
	if (!creationEnabled)
		return nullptr;
	// Asked at each creation, so a maker installed later serves the next selector.
	if (ScreenHooks::FileSelectorMaker native = ScreenHooks::getFileSelectorMaker ())
		return native ();
	return static_cast<IFileSelector*> (new FileSelector);
}

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kFileSelectorClassUID;
	description.category = String ("GUI");
	description.name = String ("FileSelector");
	factory->registerClass (description, createSelector, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

void FileSelectorTestHooks::queueChoice (const std::string& path)
{
	choices.push_back (path);
}

const std::vector<FileSelectorRecord>& FileSelectorTestHooks::getRuns ()
{
	return runs;
}

void FileSelectorTestHooks::reset ()
{
	runs.clear ();
	choices.clear ();
	creationEnabled = true;
}

void FileSelectorTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}
