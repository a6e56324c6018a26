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
struct KeyCombination;

/** A list of the editor's objects, walked once: categories, the commands of
    a category, the key bindings of a command. */
struct ICommandObjectList: IUnknown
{
	virtual bool done () = 0;
	/** The next object (no reference added; the list holds it), or null when done. */
	virtual IUnknown* next () = 0;

	static constexpr UID kIID {0xCEC32585, 0x7E3F, 0x44A2, 0xBD, 0x59, 0xD1, 0xD8, 0xCC, 0xB2, 0x58, 0x7D};

protected:
	~ICommandObjectList () = default;
};

struct ICommandCategoryItem: IUnknown
{
	virtual String getTitle () = 0;
	/** One reference for the caller. */
	virtual ICommandObjectList* getCommands () = 0;

	static constexpr UID kIID {0xA03104B4, 0x0A4A, 0x4E91, 0x8B, 0x17, 0x72, 0x5F, 0xDA, 0x24, 0xD6, 0xA8};

protected:
	~ICommandCategoryItem () = default;
};

struct ICommandItem: IUnknown
{
	virtual void getDescription (CommandDescription& description) = 0;
	/** One reference for the caller. */
	virtual ICommandObjectList* getKeyBindings () = 0;

	static constexpr UID kIID {0x2286C052, 0x8EDF, 0x44A2, 0x9D, 0x16, 0xB6, 0x19, 0x40, 0xA5, 0x15, 0x24};

protected:
	~ICommandItem () = default;
};

struct IKeyBindingItem: IUnknown
{
	virtual void getKey (KeyCombination& event) = 0;

	static constexpr UID kIID {0x392041B2, 0x3F81, 0x43C7, 0xB8, 0xF7, 0x79, 0x9A, 0xCB, 0x36, 0xD1, 0xBA};

protected:
	~IKeyBindingItem () = default;
};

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
	/** The editor's commands by category (one reference): the command
	    table's descriptions in order, grouped by category in order of first
	    appearance, each with its keys; a category title is the first
	    description's categoryTitle, else the category. */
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
