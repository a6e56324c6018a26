#include "platform/gui/ShortcutEditor.h"

#include "commands/CommandFile.h"

#include "core/factory/ClassFactory.h"
#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/object/ObjectNode.h"
#include "platform/system/PlugInManager.h"

#include <deque>

namespace {

// Main thread only, as every call of the GUI layer.
std::deque<ShortcutEditorTestHooks::Step> steps;
std::deque<int32_t> answers;
int32_t runCount = 0;
bool creationEnabled = true;

class ShortcutEditor: public ObjectNode,
					  public IShortcutEditor,
					  public IShortcutEditorRecorder
{
public:
	ShortcutEditor ()
	: ObjectNode (String ("CommandEditor"))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<ObjectNode, IShortcutEditor, IShortcutEditorRecorder> (this, iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	int32_t runDialog () override
	{
		runCount++;
		load ();
		while (!steps.empty ())
		{
			ShortcutEditorTestHooks::Step step = std::move (steps.front ());
			steps.pop_front ();
			step (*this);
		}
		int32_t answer = 0;
		if (!answers.empty ())
		{
			answer = answers.front ();
			answers.pop_front ();
		}
		if (answer == 0)
			commit ();
		return answer;
	}

	void load () override { bindings = GetCommandTable ()->getKeyBindings (); }
	void commit () override { GetCommandTable ()->setKeyBindings (bindings); }

	bool loadFile (IUrl& location) override
	{
		String title;
		return CommandFile::read (location, bindings, title);
	}

	bool saveFile (IUrl& location) override
	{
		return CommandFile::write (location, bindings, GetCommandTable ()->getCommandSetTitle (0));
	}

	IUnknown* getCategories () override { return nullptr; }

	const std::vector<KeyBinding>& getEditedBindings () const override { return bindings; }

	void editKey (const CString& category, const CString& name, const CString& key) override
	{
		bool found = false;
		for (KeyBinding& binding : bindings)
			if (binding.category == category && binding.name == name)
			{
				binding.key = key;
				found = true;
				break;
			}
		if (!found)
			bindings.push_back ({MutableCString (category), MutableCString (name), MutableCString (key)});
		AutoPtr<Message> changed (new Message (FrameworkIds::kChanged));
		signal (*changed);
	}

private:
	std::vector<KeyBinding> bindings;
};

IUnknown* createEditor (UIDRef, void*)
{
	if (!creationEnabled)
		return nullptr;
	return static_cast<IShortcutEditor*> (new ShortcutEditor);
}

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kShortcutEditorClassUID;
	description.category = String ("GUI");
	description.name = String ("ShortcutEditor");
	factory->registerClass (description, createEditor, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

void ShortcutEditorTestHooks::queueStep (Step step)
{
	steps.push_back (std::move (step));
}

void ShortcutEditorTestHooks::queueAnswer (int32_t answer)
{
	answers.push_back (answer);
}

int32_t ShortcutEditorTestHooks::countRuns ()
{
	return runCount;
}

void ShortcutEditorTestHooks::reset ()
{
	steps.clear ();
	answers.clear ();
	runCount = 0;
	creationEnabled = true;
}

void ShortcutEditorTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}
