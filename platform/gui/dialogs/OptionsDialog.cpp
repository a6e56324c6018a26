/*
 * Plays through an options dialog from queued input. A run opens the page selected last in the
 * indexed list, lets the queued steps act on the lists as a user would, takes a queued answer,
 * applies changed pages if that answer is 0, closes the page and records the run. Steps and
 * answers are shared by the dialogs made here and used up as they are taken, so they must be
 * queued before the run that needs them.
 */
#include "platform/gui/OptionsDialog.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Object.h"
#include "core/values/CString.h"
#include "platform/system/PlugInManager.h"

#include <deque>

namespace {

// Main thread only, as every call of the GUI layer.
std::vector<OptionsDialogRecord> runs;
std::deque<OptionsDialogTestHooks::Step> steps;
std::deque<int32_t> answers;
bool creationEnabled = true;

std::string utf8 (const String& text)
{
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

/** The list's page named as its last selected one, else its first page. */
IUserOption* selectedPage (IUserOptionList* list)
{
	String last = list->getLastSelected ();
	IUserOption* first = nullptr;
	for (int32_t i = 0; i < list->countOptions (); i++)
		if (IUserOption* page = list->getOption (i))
		{
			if (page->getName () == last)
				return page;
			// Null entries are passed over, so the fallback is the first page that exists, not
			// simply index 0.
			if (first == nullptr)
				first = page;
		}
	return first;
}

class OptionsDialog: public Object,
					 public IOptionsDialog
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IOptionsDialog> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	int32_t run (IUserOptionList* const* lists, int32_t count, int32_t index) override
	{
		OptionsDialogRecord record;
		record.index = index;
		// A null list still adds an empty name, so positions in the record match the list indices.
		for (int32_t i = 0; i < count; i++)
			record.lists.push_back (lists[i] ? utf8 (lists[i]->getName ()) : std::string ());

		IUserOption* opened = nullptr;
		if (index >= 0 && index < count && lists[index])
			opened = selectedPage (lists[index]);
		if (opened)
		{
			record.openedPage = utf8 (opened->getName ());
			opened->open ();
		}
		// Each step leaves the queue before it is called, so a step may queue further ones; this
		// same loop runs them too.
		while (!steps.empty ())
		{
			OptionsDialogTestHooks::Step step = std::move (steps.front ());
			steps.pop_front ();
			step (lists, count, index);
		}
		if (!answers.empty ())
		{
			record.answer = answers.front ();
			answers.pop_front ();
		}
		// Covers the pages of each list, not just the opened one. After another answer, say 1,
		// changed pages stay unapplied.
		if (record.answer == 0)
			for (int32_t i = 0; i < count; i++)
				for (int32_t k = 0; lists[i] && k < lists[i]->countOptions (); k++)
					if (IUserOption* page = lists[i]->getOption (k); page && page->needsApply ())
						page->apply ();
		// Closed last, so the page is still open while it is applied.
		if (opened)
			opened->close ();
		runs.push_back (record);
		return record.answer;
	}
};

IUnknown* createOptionsDialog (UIDRef, void*)
{
	if (!creationEnabled)
		return nullptr;
	return static_cast<IOptionsDialog*> (new OptionsDialog);
}

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kOptionsDialogClassUID;
	description.category = String ("GUI");
	description.name = String ("OptionsDialog");
	factory->registerClass (description, createOptionsDialog, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

void OptionsDialogTestHooks::queueStep (Step step)
{
	steps.push_back (std::move (step));
}

void OptionsDialogTestHooks::queueAnswer (int32_t answer)
{
	answers.push_back (answer);
}

const std::vector<OptionsDialogRecord>& OptionsDialogTestHooks::getRuns ()
{
	return runs;
}

// Steps left over from one test would otherwise act on the next test's dialog.
void OptionsDialogTestHooks::reset ()
{
	runs.clear ();
	steps.clear ();
	answers.clear ();
	creationEnabled = true;
}

void OptionsDialogTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}
