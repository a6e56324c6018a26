#pragma once
// The observable list of discovered servers. A NetworkItem is one entry: a
// component named by its description's unique key, holding the description
// and the parameters a list shows ("icon", "name", "version", "hostname").
// NetworkItemCollection ("NetworkList") owns the items as its children and
// answers the list view's item operations; a filter may hide items.

#include "app/Component.h"
#include "app/ItemModel.h"
#include "core/object/ObjectArray.h"

class NetworkPresentationManager;
class ServerDescription;
struct IImage;

class NetworkItem: public Component
{
public:
	DECLARE_CLASS (NetworkItem, Component)

	enum Tags : uint32_t
	{
		kIconTag = 1,
		kNameTag = 2,
		kVersionTag = 3,
		kHostnameTag = 4
	};

	/** Retains the description; named by its unique key. */
	explicit NetworkItem (ServerDescription* description);
	~NetworkItem () override;
	Object* clone () const override { return nullptr; }

	ServerDescription* getDescription () const { return description; }
	/** "hostname" := the description's title without port; empty for a
	    server this program opened itself. */
	void updateHostname ();
	void setIcon (IImage* image);
	IImage* getIcon () const;

	NetworkPresentationManager* getManager () const { return manager; }
	void setManager (NetworkPresentationManager* newManager) { manager = newManager; }
	bool isRemoving () const { return removing; }
	void setRemoving () { removing = true; }

	/** The idle call of every pass. */
	virtual void onIdle () {}
	virtual void onEdit (const EditEvent& event) {}
	virtual void onOpen () {}
	/** Whether the item may be removed now; the manager retries later otherwise. */
	virtual bool canRemove () { return true; }
	/** The manager drops the item; shutdown when the whole network stops. */
	virtual void disconnect (bool shutdown) {}
	virtual bool canDrag () { return true; }
	virtual void onNetworkError (int32_t code) {}

	/** "name", "interfaceType", "isRemote", "hasMidiExtensions"; then the component's. */
	bool getProperty (Variant& value, const CString& name) override;
	/** The server list interface goes to the manager while the item has one. */
	tresult queryInterface (UIDRef iid, void** object) override;

private:
	NetworkPresentationManager* manager = nullptr;
	ServerDescription* description = nullptr;
	bool removing = false;
};

/** Decides which items a collection shows; signals "changed" when its choice changes. */
class NetworkItemFilter: public Object
{
public:
	virtual bool matches (IUnknown* object) = 0;
};

class NetworkItemCollection: public Component
{
public:
	DECLARE_CLASS (NetworkItemCollection, Component)

	explicit NetworkItemCollection (const String& name = String ("NetworkList"));
	~NetworkItemCollection () override;
	Object* clone () const override { return nullptr; }

	bool isEmpty () const { return countChildren () == 0; }
	NetworkItem* itemAt (int32_t index) const;
	/** At the index when 0 <= index < count, else appended; takes over the
	    caller's reference; signals "changed". */
	void insertItem (NetworkItem* item, int32_t index);
	NetworkItem* findItemByServerId (uint32_t serverId) const;
	bool contains (NetworkItem* item) const;
	/** Takes the item out (its reference goes back to the caller); signals "changed". */
	void removeItem (NetworkItem* item);
	/** Takes every item out and releases it, one "changed" each. */
	void removeAll () override;
	/** The idle call of every item, visible or not. */
	void idleItems ();
	/** Retained and observed; signals "changed". */
	void setFilter (NetworkItemFilter* filter);
	NetworkItemFilter* getFilter () const { return filter; }

	// The list view's item operations. An item is a row index (kind 0) into
	// the items shown at the last collectItems; any other reference answers
	// false, null or 0 and does nothing.
	/** The items the filter lets through, handed to the container in order. */
	bool collectItems (Container& container);
	bool openItem (const ItemIndex& ref);
	bool editItem (const ItemIndex& ref, int32_t column, const EditInfo& info);
	IImage* getItemIcon (const ItemIndex& ref);
	/** The item (retained) when it may be dragged, else null. */
	IUnknown* getDragObject (const ItemIndex& ref);
	bool queryItem (const ItemIndex& ref, const Variant& argument);
	int32_t noteItem (const ItemIndex& ref, const Variant& argument);
	int32_t countVisibleItems () const { return visible.count (); }

	/** The filter's "changed" becomes the collection's own. */
	void notify (ISubject* subject, IMessage& message) override;
	/** The item model interface; everything else goes to the component. */
	tresult queryInterface (UIDRef iid, void** object) override;
	/** The named view of the collection's visual style. */
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;

private:
	/** The list view's IItemModel: rows of the visible items, forwarded to
	    the collection's operations; everything else keeps the neutral answers. */
	class Model: public ItemModel
	{
	public:
		explicit Model (NetworkItemCollection& owner)
		: owner (owner)
		{}
		tresult queryInterface (UIDRef iid, void** object) override;
		int32_t retain () override { return owner.retain (); }
		int32_t release () override { return owner.release (); }

		int32_t countItems () override { return owner.countVisibleItems (); }
		bool collectItems (IUnknown* list) override;
		IImage* getItemIcon (const ItemIndex& index) override { return owner.getItemIcon (index); }
		bool openItem (const ItemIndex& index) override { return owner.openItem (index); }
		bool editCell (const ItemIndex& index, int32_t column, const EditInfo& info) override
		{
			return owner.editItem (index, column, info);
		}
		/** The object a drag takes along. */
		IUnknown* getItemObject (const ItemIndex& index) override { return owner.getDragObject (index); }

	private:
		NetworkItemCollection& owner;
	};

	AutoPtr<NetworkItemFilter> filter;
	ObjectArray visible;
	Model model {*this};

	NetworkItem* resolve (const ItemIndex& ref) const;
};
