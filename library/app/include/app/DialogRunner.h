#pragma once
// Runs a view as a modal dialog of the GUI layer with the application's
// default visual style and translations.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IDialog;

class DialogRunner
{
public:
	/** Makes the dialog object and gives it the global default visual style
	    and the global translation table. */
	DialogRunner ();
	~DialogRunner ();

	DialogRunner (const DialogRunner&) = delete;
	DialogRunner& operator= (const DialogRunner&) = delete;

	/** The options value of the about box. */
	static constexpr int32_t kAboutBoxOptions = 66;

	/** The dialog's result for the view; kNoDialog, calling nothing, when the
	    dialog object could not be made. */
	int32_t run (IUnknown* view, int32_t options);

	/** What run answers without a dialog object: never 0, which callers
	    take as the confirming result. */
	static constexpr int32_t kNoDialog = -1;

	bool isValid () const { return dialog != nullptr; }

private:
	IDialog* dialog = nullptr;
};
