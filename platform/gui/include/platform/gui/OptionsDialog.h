#pragma once
// The options dialog of the GUI layer: shows lists of option pages, opens
// the selected page of the selected list and runs until the user closes it.
// It reaches pages and lists only through IUserOption and IUserOptionList,
// which the application implements.
//
// The stand-in shows nothing: a run notes which lists it got and which one it
// selected, opens the list's last selected page (its first page when none
// matches), runs the steps the test queued, applies the pages that ask for
// it when the answer is 0, closes the opened page and answers from a queue
// (0 when nothing is queued).

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** One page of the options dialog. */
struct IUserOption: IUnknown
{
	/** The name pages are looked up by. */
	virtual const String& getName () const = 0;
	/** The title as stored: empty when the page has none. */
	virtual String getTitle () const = 0;
	/** Null when there is none; no reference added. */
	virtual IUnknown* getIcon () = 0;
	virtual bool needsApply () = 0;
	virtual bool apply () = 0;
	/** Brings the page up to date with the current settings. */
	virtual void open () = 0;
	/** Releases what open took. */
	virtual void close () = 0;

	static constexpr UID kIID {0xF5C54669, 0xB7BD, 0x43BA, 0xB3, 0xC7, 0x2E, 0xCE, 0x5B, 0x25, 0x95, 0xF9};

protected:
	~IUserOption () = default;
};

/** A list of option pages. */
struct IUserOptionList: IUnknown
{
	virtual const String& getName () const = 0;
	/** The title, or the name when the title is empty. */
	virtual String getTitle () const = 0;
	virtual int32_t countOptions () const = 0;
	/** Null outside 0..count-1 and for an entry that is no page; no reference added. */
	virtual IUserOption* getOption (int32_t index) const = 0;
	/** The name of the page shown last in this list. */
	virtual String getLastSelected () const = 0;
	virtual void setLastSelected (const String& name) = 0;

	static constexpr UID kIID {0xA3FD6C2C, 0x00C1, 0x4F46, 0x8A, 0xFF, 0xF6, 0xCE, 0xAD, 0x72, 0x87, 0xD1};

protected:
	~IUserOptionList () = default;
};

struct IOptionsDialog: IUnknown
{
	/** Runs over the lists (not retained), the list at index selected. */
	virtual int32_t run (IUserOptionList* const* lists, int32_t count, int32_t index) = 0;

	static constexpr UID kIID {0xFBD80A3A, 0x979D, 0x491D, 0xA1, 0xEC, 0x06, 0x92, 0xE9, 0xD1, 0x6D, 0x6B};

protected:
	~IOptionsDialog () = default;
};

/** The class id of the options dialog. */
constexpr UID kOptionsDialogClassUID {0x06E0C7B4, 0x073E, 0x4187, 0xA5, 0x30, 0xA0, 0xDF, 0x8D, 0xF6, 0x05, 0x26};

// For tests -----------------------------------------------------------------

/** What one options dialog run was given and answered. */
struct OptionsDialogRecord
{
	std::vector<std::string> lists; ///< the lists' names, UTF-8, in order
	int32_t index = 0;
	std::string openedPage; ///< the page opened first, UTF-8; empty when none
	int32_t answer = 0;
};

struct OptionsDialogTestHooks
{
	/** Called while the dialog runs, after the selected page was opened. */
	using Step = std::function<void (IUserOptionList* const* lists, int32_t count, int32_t index)>;

	static void queueStep (Step step);
	static void queueAnswer (int32_t answer);
	static const std::vector<OptionsDialogRecord>& getRuns ();
	/** Empties the log and the queues, enables creation. */
	static void reset ();
	static void setCreationEnabled (bool state);
};
