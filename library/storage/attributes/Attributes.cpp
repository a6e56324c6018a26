/*
 * Keeps an ordered list of named values and offers it to native callers, to scripts and to
 * Storage. Lookups go through indexOf, which scans short lists and builds a key index for long
 * ones; append updates that index, and code that removes or moves entries must drop it. A key can
 * also hold an AttributeQueue, filled by queueAttribute and queueObjects and drained from the
 * front by unqueueAttribute. On top of that queue, saveQueue and loadQueue store whole objects as
 * nested lists.
 */
#include "storage/Attributes.h"
#include "storage/AttributeQueue.h"
#include "storage/IAttributeFilter.h"
#include "storage/PersistentAttributes.h"
#include "storage/Storage.h"

#include "core/object/Iterator.h"
#include "core/object/ObjectArray.h"

#include "attributes/AttributeKeyIndex.h"
#include "attributes/GrowingVector.h"

#include <cstring>

namespace {

bool sameKey (const CString& a, const CString& b)
{
	return std::strcmp (a.str (), b.str ()) == 0;
}

/** The index argument of a script call: an integer, a real truncated, else 0. */
int32_t indexArgument (const Variant& argument)
{
	if (argument.isInt ())
		return static_cast<int32_t> (argument.getInt ());
	if (argument.isFloat ())
		return static_cast<int32_t> (argument.getFloat ());
	return 0;
}

/** The key argument of a script call: a string in ASCII, else the empty key. */
MutableCString keyArgument (const Variant& argument)
{
	if (!argument.isString ())
		return MutableCString ();
	return MutableCString (String (argument.getStringObject ()), TextEncoding::kASCII);
}

} // namespace

Attributes::Attributes ()
: items (10)
{}

Attributes::Attributes (const Attributes& other)
: Object (),
  AttributeReadView (),
  AttributeWriteView (),
  items (10)
{
	appendCopies (other);
}

Attributes::~Attributes ()
{
	removeAll ();
	dropKeyIndex ();
}

tresult Attributes::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttributeList)
	if (iid == IAttributeList::kAlternateIID)
	{
		*object = static_cast<IAttributeList*> (this);
		// Whoever gets an interface from queryInterface owns a reference and releases it later.
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

// Turns each byte that is no ASCII letter or digit into '_' and keeps the length: "gain-1 dB"
// becomes "gain_1_dB". A UTF-8 character of two bytes gives two underscores, and different keys
// can end up equal, as "a-b" and "a b" do.
void Attributes::makeValidKey (MutableCString& key) const
{
	int32_t length = key.length ();
	if (length == 0)
		return;
	key.makeWritable ();
	char* bytes = key.getBuffer ();
	if (bytes == nullptr)
		return;
	for (int32_t i = 0; i < length; i++)
	{
		unsigned char c = static_cast<unsigned char> (bytes[i]);
		bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
		if (!alphanumeric)
			bytes[i] = '_';
	}
}

tresult Attributes::createChild (UIDRef classId, UIDRef iid, void** out)
{
	if (out == nullptr)
		return kInvalidArgument;
	Object* child = nullptr;
	if (classId == Attributes::kClassUID)
		child = new Attributes;
	else if (classId == AttributeQueue::kClassUID)
		child = new AttributeQueue;
	else if (classId == PersistentAttributes::kClassUID)
		child = new PersistentAttributes;
	if (child == nullptr)
	{
		*out = nullptr;
		return kNoInterface;
	}
	tresult result = child->queryInterface (iid, out);
	// Drops the reference from new: after a successful query the one behind out remains, otherwise
	// the child is destroyed here.
	child->release ();
	return result;
}

// An index out of range gives null, which lets findAttribute pass on the -1 of indexOf unchecked.
// The result is borrowed from the list.
Attribute* Attributes::getAttributeAt (int32_t index) const
{
	return index >= 0 && index < items.count () ? items.at (index) : nullptr;
}

// Takes over the caller's reference on success; on false the caller still has to release the
// attribute. Equal keys are not looked for here.
bool Attributes::append (Attribute* attribute)
{
	if (!addGrowing (items, attribute))
		return false;
	if (keyIndex)
		keyIndex->added (items, items.count () - 1);
	return true;
}

// Const because lookups on a const list build the index too. Needed whenever positions shift; the
// next lookup in a long list builds it anew.
void Attributes::dropKeyIndex () const
{
	delete keyIndex;
	keyIndex = nullptr;
}

int32_t Attributes::indexOf (const CString& key) const
{
	if (items.count () > AttributeKeyIndex::kLinearLimit)
	{
		if (keyIndex == nullptr)
		{
			keyIndex = new AttributeKeyIndex;
			keyIndex->rebuild (items);
		}
		return keyIndex->find (items, key.str ());
	}
	int32_t index = 0;
	for (Attribute* attribute : items)
	{
		if (sameKey (attribute->getName (), key))
			return index;
		index++;
	}
	return -1;
}

Attribute* Attributes::findAttribute (const CString& key) const
{
	return getAttributeAt (indexOf (key));
}

// Null when the key is missing or its value is no queue. The queueing methods then set a new queue
// under the key, replacing such a value.
AttributeQueue* Attributes::getQueue (const CString& key) const
{
	Attribute* attribute = findAttribute (key);
	return attribute ? unknownCast<AttributeQueue> (attribute->getValue ().getObject ()) : nullptr;
}

bool Attributes::getAttributeName (MutableCString& out, int32_t index) const
{
	Attribute* attribute = getAttributeAt (index);
	if (attribute == nullptr)
	{
		out.empty ();
		return false;
	}
	out = attribute->getName ();
	return true;
}

// On a bad index out stays as it was, whereas getAttributeName empties it.
bool Attributes::getAttributeValue (Variant& out, int32_t index) const
{
	Attribute* attribute = getAttributeAt (index);
	if (attribute == nullptr)
		return false;
	out = attribute->getValue ();
	return true;
}

// A known key keeps its place in the list and only its value changes; a new key goes to the end.
bool Attributes::setAttribute (const CString& key, const Variant& value, int32_t flags)
{
	Attribute* attribute = findAttribute (key);
	if (attribute == nullptr)
	{
		attribute = new Attribute (key);
		if (!append (attribute))
		{
			// No room: the value is dropped, as the list keeps no half-made entry.
			attribute->release ();
			return true;
		}
	}
	attribute->setValue (value, flags);
	return true;
}

bool Attributes::getAttribute (Variant& out, const CString& key) const
{
	Attribute* attribute = findAttribute (key);
	if (attribute == nullptr)
		return false;
	out = attribute->getValue ();
	return true;
}

bool Attributes::queueAttribute (const CString& key, const Variant& value, int32_t flags)
{
	AttributeQueue* queue = getQueue (key);
	if (queue == nullptr)
	{
		queue = new AttributeQueue;
		setAttribute (key, Variant (queue->asUnknown ()), kTakeReference);
	}
	queue->addValue (value, flags);
	return true;
}

bool Attributes::unqueueAttribute (const CString& key, Variant& out)
{
	AttributeQueue* queue = getQueue (key);
	if (queue == nullptr)
		return false;
	Attribute* item = queue->takeFirst ();
	if (item == nullptr)
		return false;
	// The caller always receives a reference of its own: a borrowed object
	// (queued with flags 0) is retained for it, as it would otherwise end up
	// released once more than it was ever retained.
	bool held = item->getValue ().isShared ();
	// held had to be read before this call, since a detached value carries its reference without
	// being marked as shared.
	out = item->detachValue ();
	if (!held && out.isObject () && out.getObject ())
		out.getObject ()->retain ();
	// The item gave up its value above, so this does not release the object.
	item->release ();
	return true;
}

bool Attributes::remove (const CString& key)
{
	int32_t index = indexOf (key);
	if (index < 0)
		return false;
	Attribute* attribute = items.at (index);
	items.removeAt (index);
	dropKeyIndex ();
	// Released last, when neither the array nor the index knows the attribute any more, in case
	// the value's destructor looks at this list.
	attribute->release ();
	return true;
}

void Attributes::removeAll ()
{
	// Released from the end, with the array already empty, so that a value's
	// destructor never sees a half-emptied list.
	Core::Vector<Attribute*> old (items);
	items.removeAll ();
	dropKeyIndex ();
	for (int32_t i = old.count () - 1; i >= 0; i--)
		old.at (i)->release ();
}

// Appends without looking for equal keys, so the list must be empty beforehand, as it is in the
// copy constructor and in assign.
void Attributes::appendCopies (const Attributes& other)
{
	for (Attribute* attribute : other.items)
	{
		Attribute* copy = new Attribute (*attribute);
		if (!append (copy))
			copy->release ();
	}
}

void Attributes::assign (const Attributes& other)
{
	// Without this test removeAll would empty the source too.
	if (&other == this)
		return;
	removeAll ();
	appendCopies (other);
}

// Another Attributes is copied through assign. From a foreign list, nested attribute lists are
// rebuilt level by level as new Attributes, so that later changes to them do not reach the source;
// other objects are shared.
void Attributes::copyFrom (IAttributeList& other)
{
	if (static_cast<IAttributeList*> (this) == &other)
		return;
	if (Attributes* list = unknownCast<Attributes> (&other))
	{
		assign (*list);
		return;
	}
	removeAll ();
	int32_t count = other.countAttributes ();
	for (int32_t i = 0; i < count; i++)
	{
		MutableCString name;
		Variant value;
		if (!other.getAttributeName (name, i) || !other.getAttributeValue (value, i))
			continue;
		IAttributeList* nested = nullptr;
		if (value.isObject () && value.getObject () &&
		    value.getObject ()->queryInterface (IAttributeList::kIID, reinterpret_cast<void**> (&nested)) == kResultOk)
		{
			Attributes* copy = new Attributes;
			copy->copyFrom (*nested);
			nested->release ();
			setAttribute (name, Variant (copy->asUnknown ()), kTakeReference);
		}
		else
			setAttribute (name, value, kShare);
	}
}

// Merges instead of replacing: equal names are overwritten, other entries stay. Nested lists are
// shared here, not rebuilt as in copyFrom. Without a filter every name passes.
void Attributes::addFrom (IAttributeList& other, IAttributeFilter* filter)
{
	if (static_cast<IAttributeList*> (this) == &other)
		return;
	int32_t count = other.countAttributes ();
	for (int32_t i = 0; i < count; i++)
	{
		MutableCString name;
		Variant value;
		if (!other.getAttributeName (name, i) || (filter && !filter->matches (name)))
			continue;
		if (other.getAttributeValue (value, i))
			setAttribute (name, value, kShare);
	}
}

// index counts positions after the attribute has been taken out: in a, b, c, moving a to 2 gives
// b, c, a. A negative or too large index moves it to the end. The entry itself is reused, so its
// reference count does not change.
bool Attributes::moveAttribute (const CString& key, int32_t index)
{
	int32_t from = indexOf (key);
	if (from < 0)
		return false;
	Attribute* attribute = items.at (from);
	items.removeAt (from);
	dropKeyIndex ();
	if (index < 0 || index > items.count ())
		addGrowing (items, attribute);
	else
		items.insertAt (index, attribute);
	return true;
}

// Stores a clone or, when none is wanted or clone gives null, the object's saved state as a nested
// list. A failed save leaves the old value under the key.
bool Attributes::setObject (const CString& key, const Object& object, bool cloneIt)
{
	if (cloneIt)
	{
		if (Object* copy = object.clone ())
			return setAttribute (key, Variant (copy->asUnknown ()), kTakeReference);
	}
	Attributes* nested = new Attributes;
	if (!object.save (Storage (*nested)))
	{
		nested->release ();
		return false;
	}
	return setAttribute (key, Variant (nested->asUnknown ()), kTakeReference);
}

// Reads back both forms that setObject writes. A nested list is loaded directly; a stored object
// must fit the target's class and passes its state through a temporary list.
bool Attributes::getObjectFrom (const CString& key, Object& target, Archive* archive) const
{
	Object* stored = getObjectAttribute (key);
	if (stored == nullptr)
		return false;
	if (Attributes* nested = unknownCast<Attributes> (stored->asUnknown ()))
		return target.load (Storage (*nested, archive));
	if (!stored->canCast (target.getClassRecord ()))
		return false;
	AutoPtr<Attributes> saved (new Attributes);
	if (!stored->save (Storage (*saved)))
		return false;
	return target.load (Storage (*saved, archive));
}

Object* Attributes::clone () const
{
	return new Attributes (*this);
}

bool Attributes::load (const Storage& storage)
{
	Attributes& source = storage.getAttributes ();
	if (&source != this)
		assign (source);
	return true;
}

bool Attributes::save (const Storage& storage) const
{
	Attributes& target = storage.getAttributes ();
	if (&target != this)
		target.assign (*this);
	return true;
}

bool Attributes::getProperty (Variant& value, const CString& name)
{
	return getAttribute (value, name);
}

bool Attributes::setProperty (const CString& name, const Variant& value)
{
	return setAttribute (name, value, value.isObject () ? kShare : kBorrow);
}

// True means that the method is known, not that something was found: a missing key or a bad index
// still answers, with a default Variant or an empty name.
bool Attributes::invokeMethod (Variant& result, IMessage& message)
{
	const CString& id = message.getID ();
	if (id == "countAttributes")
	{
		result.setInt (countAttributes ());
		return true;
	}
	if (id == "getAttributeName")
	{
		MutableCString name;
		getAttributeName (name, indexArgument (message.getArg (0)));
		String text (name.str ());
		// The Variant has to hold the text itself, as the local String ends with this block.
		result = Variant (text.getObject (), true);
		return true;
	}
	if (id == "getAttributeValue")
	{
		Variant value;
		getAttributeValue (value, indexArgument (message.getArg (0)));
		result = value;
		return true;
	}
	if (id == "getAttribute")
	{
		Variant value;
		getAttribute (value, keyArgument (message.getArg (0)));
		result = value;
		return true;
	}
	if (id == "setAttribute")
	{
		bool done = setAttribute (keyArgument (message.getArg (0)), message.getArg (1), kShare);
		result.setInt (done ? 1 : 0);
		return true;
	}
	return Object::invokeMethod (result, message);
}

namespace {

/** Yields, for each item of a queue, the object it holds when that is of the class, else null. */
class QueueObjectIterator: public ForwardingIterator
{
public:
	QueueObjectIterator (Iterator* items, const ClassRecord& record)
	: ForwardingIterator (items),
	  record (record)
	{}

	// A mismatch comes out as null and is not skipped, so null does not mark the end; callers have
	// to test done.
	Object* next () override { return objectOf (ForwardingIterator::next ()); }
	Object* previous () override { return objectOf (ForwardingIterator::previous ()); }

private:
	// Kept by reference, so the record must outlive the iterator.
	const ClassRecord& record;

	Object* objectOf (Object* item) const
	{
		Attribute* attribute =
			item && item->canCast (Attribute::classRecord) ? static_cast<Attribute*> (item) : nullptr;
		Object* object = attribute ? Object::fromUnknown (attribute->getValue ().getObject ()) : nullptr;
		return object && object->canCast (record) ? object : nullptr;
	}
};

} // namespace

// The queue is made before the objects are looked at, so an empty container leaves an empty queue
// under the key. Null objects are left out.
bool Attributes::queueObjects (const CString& key, const Container& objects, int32_t flags)
{
	AttributeQueue* queue = getQueue (key);
	if (queue == nullptr)
	{
		queue = new AttributeQueue;
		setAttribute (key, Variant (queue->asUnknown ()), kTakeReference);
	}
	AutoPtr<Iterator> iterator (objects.newIterator ());
	while (iterator && !iterator->done ())
		if (Object* object = iterator->next ())
			queue->addValue (Variant (object->asUnknown ()), flags);
	return true;
}

Container& Attributes::getObjects (const CString& key, Container& target, const ClassRecord& record)
{
	target.setObjectCleanup (true);
	// The whole queue is taken: an entry that is no object of the class (a
	// null or a number where a document should hold an object) is dropped,
	// and the entries after it still come.
	Variant value;
	while (unqueueAttribute (key, value))
	{
		IUnknown* unknown = value.isObject () ? value.getObject () : nullptr;
		// From here on unknown alone stands for the reference taken from the queue, to be given to
		// target or released. For a queue of the number 5, an object of the class and one of
		// another, the 5 is skipped, the first object is added and the second released.
		value = Variant ();
		if (unknown == nullptr)
			continue;
		// The value carried the queue's reference, now the caller's.
		Object* object = Object::fromUnknown (unknown);
		if (object == nullptr)
			unknown->release ();
		else if (!object->canCast (record) || !target.add (object))
			object->release ();
	}
	return target;
}

// Null without a queue, otherwise an iterator that the caller releases. Asking for Attribute gives
// the raw entries, another class the objects inside them.
Iterator* Attributes::newQueueIterator (const CString& key, const ClassRecord& record) const
{
	AttributeQueue* queue = getQueue (key);
	if (queue == nullptr)
		return nullptr;
	Iterator* items = queue->newIterator ();
	if (record.equals (Attribute::classRecord))
		return items;
	// The filtering iterator holds the queue's iterator.
	Iterator* filtered = new QueueObjectIterator (items, record);
	if (items)
		items->release ();
	return filtered;
}

// Objects are first saved to lists of their own and queued only at the end, so a failed save
// leaves the queue under the key unchanged.
bool Attributes::saveQueue (const CString& key, const Container& objects, Archive* archive)
{
	AutoPtr<ObjectArray> lists (new ObjectArray);
	lists->setObjectCleanup (true);
	AutoPtr<Iterator> iterator (objects.newIterator ());
	while (iterator && !iterator->done ())
	{
		Object* object = iterator->next ();
		if (object == nullptr)
			continue;
		Attributes* list = new Attributes;
		if (!object->save (Storage (*list, archive)))
		{
			list->release ();
			return false;
		}
		if (!lists->add (list))
			list->release ();
	}
	// kShare, because lists gives up its own references on return.
	return queueObjects (key, *lists, kShare);
}

// The queue is emptied up front, so its entries are gone even if a load fails later. Instances
// added before a failure stay in target.
bool Attributes::loadQueue (const CString& key, Container& target, const ClassRecord& record, Archive* archive)
{
	AutoPtr<ObjectArray> lists (new ObjectArray);
	getObjects (key, *lists, Attributes::classRecord);
	target.setObjectCleanup (true);
	for (int32_t i = 0; i < lists->count (); i++)
	{
		// A class without create function makes nothing: the load fails.
		Object* instance = record.createInstance ();
		if (instance == nullptr)
			return false;
		// The cast holds because getObjects let only objects of this class into lists.
		if (!instance->load (Storage (*static_cast<Attributes*> (lists->at (i)), archive)))
		{
			instance->release ();
			return false;
		}
		if (!target.add (instance))
			instance->release ();
	}
	return true;
}
