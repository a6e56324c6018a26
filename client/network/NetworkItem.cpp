#include "client/NetworkItem.h"

#include "client/NetworkPresentationManager.h"
#include "client/ServerDescription.h"

#include "core/object/Message.h"
#include "params/IImageProvider.h"
#include "params/IParameter.h"
#include "platform/gui/ThemeManager.h"

DEFINE_CLASS_ABSTRACT (NetworkItem, Component, "NetworkItem");
DEFINE_CLASS (NetworkItemCollection, Component, "NetworkItemCollection");

namespace {

Variant textValue (const String& text)
{
	// Held as text: a version such as "1.4" must not turn into a number.
	return Variant (text.getObject (), true);
}

IImageProvider* imageOf (IParameter* param)
{
	void* provider = nullptr;
	if (param == nullptr || param->queryInterface (IImageProvider::kIID, &provider) != kResultOk || !provider)
		return nullptr;
	// The parameter keeps the provider alive; no reference is kept here.
	static_cast<IImageProvider*> (provider)->release ();
	return static_cast<IImageProvider*> (provider);
}

} // namespace

// NetworkItem -------------------------------------------------------------

NetworkItem::NetworkItem (ServerDescription* description)
: Component (description ? description->getUniqueKey () : String (), String ()),
  description (description)
{
	if (description)
		description->retain ();
	ParamContainer& params = getParams ();
	params.addImage ("icon", kIconTag);
	IParameter* name = params.addString ("name", kNameTag);
	IParameter* version = params.addString ("version", kVersionTag);
	params.addString ("hostname", kHostnameTag);
	if (description && name && version)
	{
		name->setValue (textValue (description->getName ()), false);
		version->setValue (textValue (description->getVersion ()), false);
	}
	updateHostname ();
}

NetworkItem::~NetworkItem ()
{
	if (description)
		description->release ();
}

void NetworkItem::updateHostname ()
{
	IParameter* hostname = getParams ().byTag (kHostnameTag);
	if (hostname == nullptr)
		return;
	String title;
	if (description && description->getServerKind () != 2)
		title = description->getTitle (false);
	hostname->setValue (textValue (title), true);
}

void NetworkItem::setIcon (IImage* image)
{
	if (IImageProvider* provider = imageOf (getParams ().byTag (kIconTag)))
		provider->setImage (image, true);
}

IImage* NetworkItem::getIcon () const
{
	IImageProvider* provider = imageOf (getParams ().byTag (kIconTag));
	return provider ? provider->getImage () : nullptr;
}

bool NetworkItem::getProperty (Variant& value, const CString& name)
{
	if (description)
	{
		if (name == "name")
		{
			value = Variant (description->getName ().getObject (), true);
			return true;
		}
		if (name == "interfaceType")
		{
			value = Variant (int64_t (description->getInterfaceType ()));
			return true;
		}
		if (name == "isRemote")
		{
			value = Variant (int64_t (description->getServerKind () == 0 ? 1 : 0));
			return true;
		}
		if (name == "hasMidiExtensions")
		{
			value = Variant (int64_t (description->hasMidiExtensions () ? 1 : 0));
			return true;
		}
	}
	return Component::getProperty (value, name);
}

tresult NetworkItem::queryInterface (UIDRef iid, void** object)
{
	if (iid == IServerList::kIID && manager)
		return manager->queryInterface (iid, object);
	return Component::queryInterface (iid, object);
}

// NetworkItemCollection -----------------------------------------------------

NetworkItemCollection::NetworkItemCollection (const String& name)
: Component (name, String ())
{}

NetworkItemCollection::~NetworkItemCollection ()
{
	if (filter)
		filter->removeObserver (asObserver ());
	cancelSignals ();
}

NetworkItem* NetworkItemCollection::itemAt (int32_t index) const
{
	return unknownCast<NetworkItem> (getChild (index));
}

void NetworkItemCollection::insertItem (NetworkItem* item, int32_t index)
{
	if (item == nullptr)
		return;
	if (index >= 0 && index < countChildren ())
		insertChild (index, item);
	else
		addChild (item);
	signalChanged ();
}

NetworkItem* NetworkItemCollection::findItemByServerId (uint32_t serverId) const
{
	for (int32_t index = 0; index < countChildren (); index++)
	{
		NetworkItem* item = itemAt (index);
		if (item && item->getDescription () && item->getDescription ()->getServerId () == serverId)
			return item;
	}
	return nullptr;
}

bool NetworkItemCollection::contains (NetworkItem* item) const
{
	for (int32_t index = 0; index < countChildren (); index++)
		if (itemAt (index) == item)
			return item != nullptr;
	return false;
}

void NetworkItemCollection::removeItem (NetworkItem* item)
{
	if (!contains (item))
		return;
	// The visible list holds no reference: drop the item there first.
	visible.remove (item);
	removeChild (item);
	signalChanged ();
}

void NetworkItemCollection::removeAll ()
{
	visible.removeAll ();
	while (countChildren () > 0)
	{
		auto* child = unknownCast<ObjectNode> (getChild (0));
		if (child == nullptr || !removeChild (child))
			break;
		signalChanged ();
		child->release ();
	}
}

void NetworkItemCollection::idleItems ()
{
	// An item's idle call may end in its removal: walk a retained copy, made
	// straight from the child array (this runs on every pass).
	ObjectArray* children = getChildren ();
	std::vector<AutoPtr<NetworkItem>> items;
	items.reserve (size_t (children->count ()));
	for (int32_t index = 0; index < children->count (); index++)
	{
		Object* child = children->at (index);
		if (child && child->canCast (NetworkItem::classRecord))
			items.push_back (AutoPtr<NetworkItem>::shared (static_cast<NetworkItem*> (child)));
	}
	for (AutoPtr<NetworkItem>& item : items)
		item->onIdle ();
}

void NetworkItemCollection::setFilter (NetworkItemFilter* newFilter)
{
	if (filter)
		filter->removeObserver (asObserver ());
	filter = AutoPtr<NetworkItemFilter>::shared (newFilter);
	if (filter)
		filter->addObserver (asObserver ());
	signalChanged ();
}

bool NetworkItemCollection::collectItems (Container& container)
{
	visible.removeAll ();
	for (int32_t index = 0; index < countChildren (); index++)
	{
		auto* child = unknownCast<Object> (getChild (index));
		if (child == nullptr)
			continue;
		if (filter && !filter->matches (child->asUnknown ()))
			continue;
		visible.add (child);
		container.add (child);
	}
	return true;
}

NetworkItem* NetworkItemCollection::resolve (const ItemIndex& ref) const
{
	if (ref.kind != ItemIndex::kRow)
		return nullptr;
	int32_t row = ref.getRow ();
	if (row < 0 || row >= visible.count ())
		return nullptr;
	Object* object = visible.at (row);
	return object && object->canCast (NetworkItem::classRecord) ? static_cast<NetworkItem*> (object) : nullptr;
}

bool NetworkItemCollection::openItem (const ItemIndex& ref)
{
	NetworkItem* item = resolve (ref);
	if (item == nullptr)
		return false;
	item->onOpen ();
	return true;
}

bool NetworkItemCollection::editItem (const ItemIndex& ref, int32_t, const EditInfo& info)
{
	NetworkItem* item = resolve (ref);
	if (item == nullptr)
		return false;
	item->onEdit (info.event);
	return true;
}

IImage* NetworkItemCollection::getItemIcon (const ItemIndex& ref)
{
	NetworkItem* item = resolve (ref);
	return item ? item->getIcon () : nullptr;
}

IUnknown* NetworkItemCollection::getDragObject (const ItemIndex& ref)
{
	NetworkItem* item = resolve (ref);
	if (item == nullptr || !item->canDrag ())
		return nullptr;
	item->retain ();
	return item->asUnknown ();
}

bool NetworkItemCollection::queryItem (const ItemIndex& ref, const Variant& argument)
{
	NetworkItem* item = resolve (ref);
	return item && item->getManager () ? item->getManager ()->queryItem (item, argument) : false;
}

int32_t NetworkItemCollection::noteItem (const ItemIndex& ref, const Variant& argument)
{
	NetworkItem* item = resolve (ref);
	if (item && item->getManager ())
		item->getManager ()->noteItem (item, argument);
	return 0;
}

tresult NetworkItemCollection::queryInterface (UIDRef iid, void** object)
{
	if (iid == IItemModel::kIID)
	{
		*object = static_cast<IItemModel*> (&model);
		retain ();
		return kResultOk;
	}
	return Component::queryInterface (iid, object);
}

IUnknown* NetworkItemCollection::createView (const CString& name, const Variant&, const Rect&)
{
	void* style = nullptr;
	IUnknown* visualStyle = getVisualStyle ();
	if (visualStyle == nullptr || visualStyle->queryInterface (IVisualStyle::kIID, &style) != kResultOk || !style)
		return nullptr;
	IUnknown* view = static_cast<IVisualStyle*> (style)->createView (name);
	static_cast<IVisualStyle*> (style)->release ();
	return view;
}

tresult NetworkItemCollection::Model::queryInterface (UIDRef iid, void** object)
{
	return owner.queryInterface (iid, object);
}

bool NetworkItemCollection::Model::collectItems (IUnknown* list)
{
	auto* container = unknownCast<Container> (list);
	return container ? owner.collectItems (*container) : false;
}

void NetworkItemCollection::notify (ISubject* subject, IMessage& message)
{
	if (filter && subject == filter->asSubject () && messageIdEquals (message, "changed"))
	{
		signalChanged ();
		return;
	}
	Component::notify (subject, message);
}
