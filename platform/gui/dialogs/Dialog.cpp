/*
 * Supplies the modal dialog that other layers create by class id, and keeps a record of each run.
 * A run gets its answer from the installed screen if there is one and the view answers IView, else
 * from the front of a queue filled by the test hooks, else it keeps the record's default. Queue,
 * records, creation switch and screen pointer are shared by the dialogs made here, so they carry
 * over from one dialog to the next until changed.
 */
#include "platform/gui/Dialog.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Object.h"
#include "platform/gui/View.h"
#include "platform/system/PlugInManager.h"

#include <deque>

namespace {

// Main thread only, as every call of the GUI layer.
std::vector<DialogRecord> runs;
std::deque<int32_t> answers;
int32_t createdCount = 0;
bool creationEnabled = true;
IDialogScreen* dialogScreen = nullptr;

class Dialog: public Object,
			  public IDialog
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IDialog> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setVisualStyle (IUnknown* newStyle) override { style = AutoPtr<IUnknown>::shared (newStyle); }

	// Stored without a reference, unlike the style: the caller keeps the table alive while the
	// dialog may use it.
	void setTranslationTable (ITranslationTable* newTable) override { table = newTable; }

	int32_t runModal (IUnknown* view, int32_t options, int32_t reserved1, int32_t reserved2) override
	{
		DialogRecord record;
		record.style = style;
		record.table = table;
		record.view = view;
		record.options = options;
		record.reserved1 = reserved1;
		record.reserved2 = reserved2;
		AutoPtr<IView> shown = queryAs<IView> (view);
		// The screen goes before queued answers: when it runs the dialog, the queue is left
		// untouched.
		if (dialogScreen && shown)
			record.answer = dialogScreen->runDialog (shown, options);
		else if (!answers.empty ())
		{
			record.answer = answers.front ();
			answers.pop_front ();
		}
		// Recorded once the answer is known, so a dialog run from inside runDialog is listed
		// before the one around it.
		runs.push_back (record);
		return record.answer;
	}

private:
	AutoPtr<IUnknown> style;
	ITranslationTable* table = nullptr;
};

IUnknown* createDialog (UIDRef, void*)
{
	if (!creationEnabled)
		return nullptr;
	createdCount++;
	return static_cast<IDialog*> (new Dialog);
}

// The bool only gives the registration a place to run, during static initialisation.
const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kDialogClassUID;
	description.category = String ("GUI");
	description.name = String ("Dialog");
	factory->registerClass (description, createDialog, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

namespace Dialogs {

void setScreen (IDialogScreen* screen)
{
	dialogScreen = screen;
}

IDialogScreen* getScreen ()
{
	return dialogScreen;
}

bool close (IView* view, int32_t result)
{
	return dialogScreen && view && dialogScreen->closeDialog (view, result);
}

std::vector<IView*> getOpen ()
{
	return dialogScreen ? dialogScreen->getDialogViews () : std::vector<IView*> ();
}

} // namespace Dialogs

void DialogTestHooks::queueAnswer (int32_t answer)
{
	answers.push_back (answer);
}

const std::vector<DialogRecord>& DialogTestHooks::getRuns ()
{
	return runs;
}

int32_t DialogTestHooks::countCreated ()
{
	return createdCount;
}

// Leaves the screen set by setScreen in place.
void DialogTestHooks::reset ()
{
	runs.clear ();
	answers.clear ();
	createdCount = 0;
	creationEnabled = true;
}

void DialogTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}
