/*
 * Shows modal alerts, using for each call a new box from the plug-in manager that is released once
 * runModal has returned.
 */
#include "app/Alert.h"

#include "platform/gui/AlertBox.h"
#include "platform/system/PlugInManager.h"

namespace {

/** A new alert box with the caller's one reference, or null. */
IAlertBox* createAlertBox ()
{
	void* made = nullptr;
	if (GetPlugInManager ()->createInstance (kAlertBoxClassUID, IAlertBox::kIID, &made) != kResultOk)
		return nullptr;
	return static_cast<IAlertBox*> (made);
}

} // namespace

void Alert::warn (const String& text)
{
	IAlertBox* box = createAlertBox ();
	if (box == nullptr)
		return;
	box->setText (text, kWarningType);
	box->runModal ();
	box->release ();
}

int32_t Alert::ask (const String& text, int32_t kind)
{
	IAlertBox* box = createAlertBox ();
	// Without a box no question was shown, so kAlertRefused stands in for an answer.
	if (box == nullptr)
		return kAlertRefused;
	box->setQuestion (text, kind);
	int32_t answer = box->runModal ();
	box->release ();
	return answer;
}
