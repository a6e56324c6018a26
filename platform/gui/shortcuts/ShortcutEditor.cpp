/*
 * Provides a shortcut editor driven by a script: queued steps stand in for the user and work on a
 * copy of the command table's key bindings. A run loads that copy, performs the queued steps,
 * takes one queued answer and commits only if the answer is 0. Steps, answers, the run count and
 * the creation switch are shared by all editors in the process, so reset has to separate one test
 * from the next. A static initialiser registers the class, and editors are then made through its
 * factory function.
 */
#include "platform/gui/ShortcutEditor.h"

#include "commands/CommandFile.h"

#include "core/factory/ClassFactory.h"
#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/object/ObjectNode.h"
#include "platform/gui/KeyText.h"
#include "platform/system/PlugInManager.h"

#include <deque>

namespace {

// Main thread only, as every call of the GUI layer.
std::deque<ShortcutEditorTestHooks::Step> steps;
// Each run takes at most one answer from the front, so answers left over carry on to later runs.
std::deque<int32_t> answers;
int32_t runCount = 0;
bool creationEnabled = true;

/** A list that holds its objects with a reference each. */
class ObjectList: public Object,
				  public ICommandObjectList
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, ICommandObjectList> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	~ObjectList () override
	{
		for (IUnknown* item : items)
			item->release ();
	}

	/** Takes over the caller's reference. */
	void add (IUnknown* item) { items.push_back (item); }
	bool done () override { return position >= items.size (); }
	// Lends the item without adding a reference, so a caller that keeps it beyond the list's life
	// must retain it. The position only moves forward, which means a list can be walked once.
	IUnknown* next () override { return done () ? nullptr : items[position++]; }

private:
	std::vector<IUnknown*> items;
	size_t position = 0;
};

class KeyBindingItem: public Object,
					  public IKeyBindingItem
{
public:
	explicit KeyBindingItem (const KeyCombination& event)
	: event (event)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IKeyBindingItem> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)
	void getKey (KeyCombination& out) override { out = event; }

private:
	KeyCombination event;
};

class CommandItem: public Object,
				   public ICommandItem
{
public:
	CommandItem (const CommandDescription& description, std::vector<KeyCombination> keys)
	: description (description),
	  keys (std::move (keys))
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, ICommandItem> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)
	void getDescription (CommandDescription& out) override { out = description; }
	ICommandObjectList* getKeyBindings () override
	{
		auto* list = new ObjectList;
		// The reference that comes with each new item is the one the list takes over, so no retain
		// is needed here, unlike in getCommands.
		for (const KeyCombination& key : keys)
			list->add (static_cast<IKeyBindingItem*> (new KeyBindingItem (key)));
		return list;
	}

private:
	CommandDescription description;
	std::vector<KeyCombination> keys;
};

class CategoryItem: public Object,
					public ICommandCategoryItem
{
public:
	CategoryItem (const MutableCString& category, const String& title)
	: category (category),
	  title (title)
	{}
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, ICommandCategoryItem> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)
	String getTitle () override { return title; }
	ICommandObjectList* getCommands () override
	{
		auto* list = new ObjectList;
		for (CommandItem* command : commands)
		{
			// The list releases one reference per item and the category's destructor releases its
			// own. Without this retain both would give up the same one.
			command->retain ();
			list->add (static_cast<ICommandItem*> (command));
		}
		return list;
	}
	~CategoryItem () override
	{
		for (CommandItem* command : commands)
			command->release ();
	}

	MutableCString category;
	String title;
	std::vector<CommandItem*> commands;
};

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
			// The step is moved out and popped before it runs, so it may queue further steps
			// safely; this same loop then performs them.
			ShortcutEditorTestHooks::Step step = std::move (steps.front ());
			steps.pop_front ();
			step (*this);
		}
		// With no answer queued the result is 0, so an unscripted run commits. With 1 and 0
		// queued, the first run leaves the command table alone and the second writes to it.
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

	// The object's storage load stays reachable beside the editor's own.
	using ObjectNode::load;
	// Overwrites the working copy, so edits that were not committed are lost.
	void load () override { bindings = GetCommandTable ()->getKeyBindings (); }
	void commit () override { GetCommandTable ()->setKeyBindings (bindings); }

	bool loadFile (IUrl& location) override
	{
		String title;
		// Only the working copy is filled; the command table changes at commit. The title read
		// from the file is dropped.
		return CommandFile::read (location, bindings, title);
	}

	bool saveFile (IUrl& location) override
	{
		return CommandFile::write (location, bindings, GetCommandTable ()->getCommandSetTitle (0));
	}

	// Builds a fresh tree on each call from the table's commands and the edited bindings, so
	// uncommitted edits show up in it. Categories come in the order in which their first command
	// appears. Lists handed out earlier do not follow later edits.
	IUnknown* getCategories () override
	{
		std::vector<CategoryItem*> categories;
		for (const CommandDescription& description : GetCommandTable ()->getDescriptions ())
		{
			CategoryItem* category = nullptr;
			for (CategoryItem* known : categories)
				if (known->category == description.category)
					category = known;
			if (category == nullptr)
			{
				String title = description.categoryTitle;
				// A category without a title is shown under its internal name.
				if (title.isEmpty ())
					title = String (description.category);
				category = new CategoryItem (description.category, title);
				categories.push_back (category);
			}
			std::vector<KeyCombination> keys;
			// A command may have several bindings, and each one adds a key. A binding whose text
			// cannot be parsed is left out of the tree but stays in the working copy, so commit
			// still writes it.
			for (const KeyBinding& binding : bindings)
				if (binding.category == description.category && binding.name == description.name)
				{
					KeyCombination event;
					String keyText;
					keyText.appendCString (TextEncoding::kUTF8, binding.key.str ());
					if (KeyText::fromText (event, keyText))
						keys.push_back (event);
				}
			category->commands.push_back (new CommandItem (description, std::move (keys)));
		}
		auto* list = new ObjectList;
		// The list takes over the creation reference of each category, so the local vector has
		// nothing to release.
		for (CategoryItem* category : categories)
			list->add (static_cast<ICommandCategoryItem*> (category));
		return static_cast<ICommandObjectList*> (list);
	}

	const std::vector<KeyBinding>& getEditedBindings () const override { return bindings; }

	// Changes only the first binding of the command and appends a new one if there is none.
	// Further bindings of the same command keep their keys. The change is signalled even when the
	// key is the same as before.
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

// The constant exists to run this lambda during static initialisation; its value is the result of
// registerFactory.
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

// Restores the shared script state, including the creation switch. Editors that already exist keep
// their working copies.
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
