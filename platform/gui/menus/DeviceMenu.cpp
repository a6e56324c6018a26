// The stand-in device menu, entered with a class factory of its own into the
// plug-in manager while the program loads.

#include "platform/gui/DeviceMenu.h"

#include "core/factory/ClassFactory.h"
#include "platform/system/PlugInManager.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"

namespace {

class DeviceMenu;
// Not an owning pointer: it names the menu constructed last, and the destructor clears it.
DeviceMenu* lastMenu = nullptr;

class DeviceMenu final: public RecordingMenu,
						public IDeviceMenu
{
public:
	DeviceMenu () { lastMenu = this; }
	~DeviceMenu () override
	{
		// An older menu that dies must not clear the pointer to a newer one. When the newer one
		// dies the result is null, not the older menu.
		if (lastMenu == this)
			lastMenu = nullptr;
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		// Answered here because the base class's query does not know this interface.
		if (iid == IDeviceMenu::kIID)
		{
			*object = static_cast<IDeviceMenu*> (this);
			retain ();
			return kResultOk;
		}
		return RecordingMenu::queryInterface (iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void setCommandHandler (ICommandHandler* newHandler) override
	{
		handler = AutoPtr<ICommandHandler>::shared (newHandler);
	}

	void loadEntries (const Attributes& message) override
	{
		// Without an "items" queue the loop does not run and the menu stays as it was; a second
		// load appends to the first.
		AttributeQueue* items = message.getQueue ("items");
		for (int32_t index = 0; items && index < items->count (); index++)
		{
			Object* element = nullptr;
			// An element may come wrapped in an Attribute or stand in the queue itself.
			if (Attribute* item = items->getItem (index))
				element = Object::fromUnknown (item->getValue ().getObject ());
			else
				element = items->at (index);
			auto* entry =
				element && element->canCast (Attributes::classRecord) ? static_cast<Attributes*> (element) : nullptr;
			if (entry == nullptr)
				continue;
			String title, category, name;
			entry->getString ("title", title);
			entry->getString ("category", category);
			entry->getString ("name", name);
			// Skipped entries get no index: if the second of three has no name, choose (1) runs
			// the third.
			if (name.isEmpty ())
				continue;
			MutableCString categoryText (category, TextEncoding::kUTF8);
			MutableCString nameText (name, TextEncoding::kUTF8);
			// The item keeps the handler set at this moment, so setCommandHandler has to come
			// before loading. choose, by contrast, uses the handler set at the time of the call.
			addCommandItem (title.isEmpty () ? name : title, categoryText, nameText, handler.get ());
			commands.push_back ({categoryText, nameText});
		}
	}

	int32_t countEntries () const override { return int32_t (commands.size ()); }

	bool choose (int32_t index) override
	{
		if (index < 0 || index >= countEntries () || !handler)
			return false;
		CommandMsg command;
		command.category = commands[size_t (index)].first;
		command.name = commands[size_t (index)].second;
		return handler->interpretCommand (command);
	}

private:
	AutoPtr<ICommandHandler> handler;
	std::vector<std::pair<MutableCString, MutableCString>> commands;
};

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription menu;
	menu.classUID = kDeviceMenuClassUID;
	menu.name = String ("DeviceMenu");
	factory->registerClass (
		menu, [] (UIDRef, void*) -> IUnknown* { return static_cast<IMenu*> (new DeviceMenu); }, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

IDeviceMenu* DeviceMenuTestHooks::getLastMenu ()
{
	// No reference is added, so the pointer is good only while its owner keeps the menu.
	return lastMenu;
}
