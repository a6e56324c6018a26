#pragma once
// The keyboard-shortcut editor of the GUI layer: a dialog over a copy of the
// command table's key assignments. load fills the copy from the table,
// commit writes it back; files are read and written in the command table's
// format. It signals "changed" to its observers when the user changes an
// assignment, and answers IObjectNode so that a form can bind its view.
//
// The stand-in shows nothing: runDialog loads, runs the steps the test queued and
// answers from a queue (0, confirmed, when nothing is queued); a test edits
// through IShortcutEditorRecorder.

#include "core/portable/IUnknown.h"
#include "platform/gui/CommandTable.h"

#include <functional>

struct IUrl;

struct IShortcutEditor: IUnknown
{
	/** Shows the table's assignments, and commits them when the user
	    confirms (answer 0). */
	virtual int32_t runDialog () = 0;
	virtual void load () = 0;
	virtual void commit () = 0;
	/** False leaves the editor's assignments unchanged. */
	virtual bool loadFile (IUrl& location) = 0;
	virtual bool saveFile (IUrl& location) = 0;
	/** The category list of the editor's assignments (one reference), or null. */
	virtual IUnknown* getCategories () = 0;

	static constexpr UID kIID {0xDAE093AE, 0xBA4E, 0x435B, 0xA1, 0xB6, 0xA3, 0x8E, 0x92, 0x64, 0x42, 0xF8};

protected:
	~IShortcutEditor () = default;
};

/** The class id of the keyboard-shortcut editor. */
constexpr UID kShortcutEditorClassUID {0x211BB2F0, 0xAD36, 0x44A8, 0x9F, 0xF1, 0x42, 0xF2, 0x2E, 0x06, 0xBC, 0xCB};

// For tests -----------------------------------------------------------------

struct IShortcutEditorRecorder: IUnknown
{
	virtual const std::vector<KeyBinding>& getEditedBindings () const = 0;
	/** As the user does: assigns the key and signals "changed". */
	virtual void editKey (const CString& category, const CString& name, const CString& key) = 0;

	static constexpr UID kIID {0x7A41C0E2, 0x5B3F, 0x4D18, 0x9E, 0x6A, 0x12, 0xC4, 0x8B, 0x70, 0xF3, 0x2D};

protected:
	~IShortcutEditorRecorder () = default;
};

struct ShortcutEditorTestHooks
{
	using Step = std::function<void (IShortcutEditorRecorder& editor)>;
	static void queueStep (Step step);
	static void queueAnswer (int32_t answer);
	/** How many runDialog calls were made. */
	static int32_t countRuns ();
	static void reset ();
	static void setCreationEnabled (bool state);
};
