/*
 * Creates a platform dialog with the default style and the global translation table, runs a view
 * in it modally and releases it at the end; without a dialog, run returns kNoDialog.
 */
#include "app/DialogRunner.h"

#include "app/ViewBox.h"

#include "core/values/TranslationTable.h"
#include "platform/gui/Dialog.h"
#include "platform/system/PlugInManager.h"

DialogRunner::DialogRunner ()
{
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (kDialogClassUID, IDialog::kIID, &made) != kResultOk || !made)
		return;
	dialog = static_cast<IDialog*> (made);
	dialog->setVisualStyle (ViewBox::getDefaultStyle ());
	dialog->setTranslationTable (TranslationTable::getGlobal ());
}

DialogRunner::~DialogRunner ()
{
	if (dialog)
		dialog->release ();
}

int32_t DialogRunner::run (IUnknown* view, int32_t options)
{
	if (dialog == nullptr)
		return kNoDialog;
	return dialog->runModal (view, options, 0, 0);
}
