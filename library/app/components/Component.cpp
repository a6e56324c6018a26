/*
 * Implements the node of a component tree, which owns a parameter list and passes life cycle calls
 * and commands on to its child components. A context arrives through initialize and is dropped
 * again by terminate, with children shut down in reverse order. Changes are announced as
 * "propertyChanged" messages that carry the property's name. For storage, a component saves its
 * own parameters, while storeChildParams and restoreChildParams keep each child's state in a
 * nested list under the child's name.
 */
#include "app/Component.h"

#include "app/ViewBox.h"

#include "core/boxes/Boxed.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "storage/Archive.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"

DEFINE_CLASS (Component, ObjectNode, "Component");

namespace {

const ClassRecord::PropertyRow kComponentProperties[] = {
	{"name", 0x301, nullptr}, {"title", 0x301, nullptr}, {"parent", 2, nullptr}, {nullptr, 0, nullptr}};
const ClassRecord::MethodRow kComponentMethods[] = {{"findParameter", "name", "IParameter"},
                                                    {"interpretCommand", "category, name, checkOnly, invoker", "bool"},
                                                    {nullptr, nullptr, nullptr}};

// Fills in the class record during static initialisation, after the record and both tables defined
// above it in this source.
const bool scriptingDescribed = [] {
	Component::classRecord.setPropertyTable (kComponentProperties);
	Component::classRecord.setMethodTable (kComponentMethods);
	return true;
}();

} // namespace

Component::Component (const String& name, const String& title)
: ObjectNode (name),
  title (title)
{
	params.setController (static_cast<IController*> (this));
}

Component::Component (const Component& prototype)
: ObjectNode (prototype),
  IComponent (),
  IServiceLookup (),
  IParameterSource (),
  IController (),
  IViewFactory (),
  ICommandHandler (),
  IContextMenuHandler (),
  title (prototype.title),
  params (prototype.params),
  flags (prototype.flags)
{
	// Parameters added later report to this copy: the prototype may be gone by then.
	params.setController (static_cast<IController*> (this));
}

Component::~Component ()
{
	// Has to come before params.removeAll, since it finds the parameters to detach by walking that
	// list.
	disconnectParams ();
	context = nullptr;
	namedObjects.clear ();
	signalSlots.removeAll ();
	params.removeAll ();
}

void Component::disconnectParams ()
{
	// A parameter shared with a copy outlives this component; it must not
	// call it afterwards.
	auto* self = static_cast<IController*> (this);
	// Only parameters that report to this component are detached; one that has another controller
	// keeps it. The tag is passed back in so that it survives the change of controller.
	for (int32_t i = 0; i < params.count (); i++)
		if (IParameter* param = params.at (i); param && param->getController () == self)
			param->connect (nullptr, param->getTag ());
	for (int32_t c = 0; c < params.countCollections (); c++)
		if (auto items = params.newCollectionIteratorAt (c))
			while (IParameter* param = items->next ())
				if (param->getController () == self)
					param->connect (nullptr, param->getTag ());
}

tresult Component::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<ObjectNode, IComponent, IServiceLookup, IParameterSource, IController, IViewFactory,
	                        ICommandHandler, IContextMenuHandler, IObjectNode> (this, iid, object);
}

// Gives null for a child that is not a Component, so callers that walk the children by index must
// test each result.
Component* Component::childComponent (int32_t index) const
{
	auto* node = static_cast<ObjectNode*> (static_cast<ObjectNode*> (getChild (index)));
	return node && node->canCast (Component::classRecord) ? static_cast<Component*> (node) : nullptr;
}

// Life ------------------------------------------------------------------------

tresult Component::initialize (IUnknown* newContext)
{
	context = AutoPtr<IUnknown>::shared (newContext);
	int32_t count = countChildren ();
	for (int32_t i = 0; i < count; i++)
	{
		Component* child = childComponent (i);
		if (!child)
			continue;
		// If a child fails, the ones before it are terminated in reverse order and the error is
		// returned. With four children and a failure at index 2, children 1 and 0 are terminated,
		// child 3 is never started, and child 2 gets no terminate call, so it must clean up after
		// its own failure.
		tresult result = child->initialize (newContext);
		if (result != kResultOk)
		{
			for (int32_t j = i - 1; j >= 0; j--)
				if (Component* earlier = childComponent (j))
					earlier->terminate ();
			context = nullptr;
			return result;
		}
	}
	return kResultOk;
}

tresult Component::terminate ()
{
	// Children go last to first, the reverse of initialize, and this component's context is
	// dropped only after they are done. Their results are ignored.
	for (int32_t i = countChildren () - 1; i >= 0; i--)
		if (Component* child = childComponent (i))
			child->terminate ();
	context = nullptr;
	return kResultOk;
}

bool Component::canTerminate ()
{
	// One child that refuses is enough, and the children after it are not asked.
	for (int32_t i = 0; i < countChildren (); i++)
		if (Component* child = childComponent (i); child && !child->canTerminate ())
			return false;
	return true;
}

bool Component::interpretCommand (const CommandMsg& command)
{
	for (int32_t i = 0; i < countChildren (); i++)
	{
		// The first child that accepts the category and handles the command ends the search, so
		// child order decides between several candidates. A child that accepts the category but
		// returns false does not stop it.
		Component* child = childComponent (i);
		if (child && child->checkCommandCategory (command) && child->interpretCommand (command))
			return true;
	}
	return false;
}

IUnknown* Component::getVisualStyle () const
{
	return ViewBox::getDefaultStyle ();
}

// Identity and naming -----------------------------------------------------------

const String& Component::getTitle () const
{
	return title.isEmpty () ? getName () : title;
}

bool Component::hasTitle () const
{
	// Tells whether a title was set explicitly; getTitle can return text even when this is false,
	// because it falls back to the name.
	return !title.isEmpty ();
}

bool Component::toString (String& text, int) const
{
	text = getTitle ();
	return true;
}

bool Component::addComponent (Component* child)
{
	return addChild (child);
}

void Component::addObject (const CString& name, IUnknown* object)
{
	namedObjects.push_back ({MutableCString (name), object});
}

IUnknown* Component::getObject (const CString& name, UIDRef)
{
	// Searches in order of adding, so if a name was added twice the first object is found. The
	// interface id plays no part in the search.
	for (const NamedObject& record : namedObjects)
		if (record.name == name)
			return record.object;
	return nullptr;
}

void Component::setName (const String& newName)
{
	rename (newName);
}

// Notifications -------------------------------------------------------------------

void Component::signalPropertyChanged (const CString& name, bool deferred)
{
	String text;
	name.toString (text, TextEncoding::kUTF8);
	Variant argument (text.getObject (), true);
	// A deferred message must outlive this call and is therefore created on the heap; the
	// immediate one can live on the stack because signal is done with it on return.
	if (deferred)
		deferSignal (new Message ("propertyChanged", argument));
	else
	{
		Message message ("propertyChanged", argument);
		signal (message);
	}
}

void Component::signalHasChild (ObjectNode* child)
{
	if (!child)
		return;
	// Builds the name in the form that getProperty parses: a child called "Editor" gives
	// "hasChild[Editor]", so a listener can read the property back under the name it received.
	MutableCString name ("hasChild[");
	name.appendString (child->getName (), TextEncoding::kUTF8);
	name.append ("]");
	signalPropertyChanged (name);
}

// Storage ---------------------------------------------------------------------------

bool Component::load (const Storage& storage)
{
	// The result of loading the parameters is not passed on; the caller gets true either way.
	if (params.count () > 0)
		params.load (storage);
	return true;
}

bool Component::save (const Storage& storage) const
{
	if (params.count () > 0)
		params.save (storage);
	return true;
}

bool Component::storeChildParams (const Storage& storage, bool onlyFlagged) const
{
	for (int32_t i = 0; i < countChildren (); i++)
	{
		Component* child = childComponent (i);
		if (!child || (onlyFlagged && (child->flags & kStoreWithParent) == 0))
			continue;
		AutoPtr<Attributes> list (new Attributes);
		// A child that fails to save or writes nothing leaves no entry; restoreChildParams copes
		// with the gap.
		if (!child->save (Storage (*list, storage.getArchive ())) || list->isEmpty ())
			continue;
		MutableCString key (child->getName (), TextEncoding::kUTF8);
		storage.getAttributes ().setAttribute (key, Variant (list->asUnknown ()), IAttributeList::kShare);
	}
	return true;
}

bool Component::restoreChildParams (const Storage& storage, bool onlyFlagged)
{
	for (int32_t i = 0; i < countChildren (); i++)
	{
		Component* child = childComponent (i);
		if (!child || (onlyFlagged && (child->flags & kStoreWithParent) == 0))
			continue;
		// The lookup uses the child's current name, so a child renamed since it was stored no
		// longer finds its entry.
		MutableCString key (child->getName (), TextEncoding::kUTF8);
		Variant stored;
		storage.getAttributes ().getAttribute (stored, key);
		if (auto* list = unknownCast<Attributes> (stored.getObject ()))
			child->load (Storage (*list, storage.getArchive ()));
		else
		{
			// A child without a stored entry still gets its load call, with an empty list, so an
			// overriding load can react to the absence of values.
			AutoPtr<Attributes> empty (new Attributes);
			child->load (Storage (*empty, storage.getArchive ()));
		}
	}
	return true;
}

bool Component::saveIdentity (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	if (!getName ().isEmpty ())
		list.setAttribute ("name", Variant (getName ().getObject (), true), IAttributeList::kShare);
	// An unset id is left out instead of being stored as a null one.
	if (hasUID ())
	{
		AutoPtr<Boxed::UID> boxed (new Boxed::UID (getUID ()));
		list.setAttribute ("uniqueID", Variant (boxed->asUnknown ()), IAttributeList::kShare);
	}
	return true;
}

bool Component::loadIdentity (const Storage& storage)
{
	const CString& type = storage.getArchiveType ();
	// Loading a copy leaves name and id alone, so the copy does not take on the identity of its
	// source. An undo does the same if the component already has an id; without one, it reads both
	// from storage.
	if (type == Storage::kSaveModeCopy)
		return true;
	if (type == Storage::kSaveModeUndo && hasUID ())
		return true;
	Attributes& list = storage.getAttributes ();
	Variant name;
	if (list.getAttribute (name, "name") && name.isString ())
		setName (String (name.getStringObject ()));
	Variant id;
	if (list.getAttribute (id, "uniqueID"))
	{
		::UID uid = Boxed::UID::fromVariant (id);
		// A value that does not yield a usable id leaves the current one in place.
		if (!uid.isNull ())
			setUID (uid);
	}
	return true;
}
