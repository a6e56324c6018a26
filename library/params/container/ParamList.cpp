/*
 * Keeps an ordered list of parameters plus named collections of further ones, and finds them by
 * name, tag, command or position. The functions that add a built-in kind go through create, which
 * makes the object, sets it up and passes it to add; there it is connected to the controller,
 * stored and watched for renames. Name lookups scan a short list and use a lazily built index on a
 * long one. The index stores positions, so whatever shifts entries must invalidate it, and a
 * rename does so through ParamNameChanges. An entry has to be unwatched before the list lets go of
 * it.
 */
#include "params/ParamList.h"
#include "params/AliasParam.h"
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/ICommandParam.h"
#include "params/IImageProvider.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/ParamNameChanges.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "platform/system/PlugInManager.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

namespace {

/** Below this many entries a lookup reads the names in order. */
constexpr size_t kIndexedCount = 24;

// Being transparent, together with std::equal_to<>, lets the map be searched with a string_view,
// so a lookup builds no std::string.
struct TextHash
{
	using is_transparent = void;
	size_t operator() (std::string_view text) const { return std::hash<std::string_view> {}(text); }
};

} // namespace

// True for objects derived from Parameter or AliasParam. An IParameter that is not an Object at
// all gives null here and counts as false, which sends it to the ordered search.
bool ParamList::countsRenames (IParameter* param)
{
	Object* object = Object::fromUnknown (param);
	return object && (object->canCast (Parameter::classRecord) || object->canCast (AliasParam::classRecord));
}

// Positions in params by name. They hold only while valid is true and the list's order stands;
// both containers are refilled together by findByName.
struct ParamList::NameIndex
{
	// Name to the lowest position that carries it, so duplicates resolve as they would in a scan
	// from the front.
	std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> first;
	std::vector<int32_t> unindexed; ///< entries whose renames are not reported, in order
	bool valid = false;

	void enter (IParameter* param, int32_t index)
	{
		// Any other implementation is searched in order.
		if (countsRenames (param))
			first.emplace (param->getName ().str (), index); // an earlier entry keeps the name
		else
			unindexed.push_back (index);
	}
};

ParamList::ParamList () = default;

// The copy shares the parameters themselves but gets collection objects of its own. The name index
// is not copied; the first lookup that needs one builds it.
ParamList::ParamList (const ParamList& other)
: params (other.params),
  controller (other.controller)
{
	// Renames have to reach this list too, since a parameter can be held by several lists at once.
	for (const AutoPtr<IParameter>& param : params)
		ParamNameChanges::watch (param.get (), this);
	collections.reserve (other.collections.size ());
	for (const std::unique_ptr<ParamCollection>& collection : other.collections)
		collections.push_back (std::make_unique<ParamCollection> (*collection));
}

// Goes through removeAll so that the watches are gone before the list's memory is; a later rename
// would otherwise call into a destroyed list.
ParamList::~ParamList ()
{
	removeAll ();
}

// A default-constructed class id stands for the interface's own id, kIID.
IParameter* ParamList::createParameter (UIDRef classId)
{
	return GetPlugInManager ()->createObject<IParameter> (classId == UID () ? IParameter::kIID : classId);
}

// Takes over the caller's reference without adding one, in contrast to addRetained. Null is passed
// back and leaves the list unchanged.
IParameter* ParamList::add (IParameter* param, uint32_t tag)
{
	if (param == nullptr)
		return nullptr;
	param->connect (controller, tag);
	params.emplace_back (param);
	ParamNameChanges::watch (param, this);
	appendToNameIndex ();
	return param;
}

// Takes a reference of its own, so the caller keeps theirs. The parameter is not connected here:
// its controller and tag stay as they were.
IParameter* ParamList::addRetained (IParameter* param)
{
	if (param == nullptr)
		return nullptr;
	params.push_back (AutoPtr<IParameter>::shared (param));
	ParamNameChanges::watch (param, this);
	appendToNameIndex ();
	return param;
}

// Creating and appending ------------------------------------------------------------

template<class Setup>
IParameter* ParamList::create (UIDRef classId, const CString& name, uint32_t tag, Setup setup)
{
	IParameter* param = createParameter (classId);
	if (param == nullptr)
		return nullptr;
	setup (*param);
	param->setName (name);
	return add (param, tag);
}

namespace {

void noSetup (IParameter&) {}

} // namespace

IParameter* ParamList::addParam (const CString& name, uint32_t tag)
{
	return create (Parameter::kClassUID, name, tag, noSetup);
}

IParameter* ParamList::addInteger (int32_t min, int32_t max, const CString& name, uint32_t tag)
{
	return create (IntParam::kClassUID, name, tag, [&] (IParameter& param) {
		param.setMin (Variant (min));
		param.setMax (Variant (max));
	});
}

IParameter* ParamList::addFloat (const CString& name, uint32_t tag, double min, double max)
{
	return create (FloatParam::kClassUID, name, tag, [&] (IParameter& param) {
		param.setMin (Variant (min));
		param.setMax (Variant (max));
	});
}

IParameter* ParamList::addString (const CString& name, uint32_t tag)
{
	return create (StringParam::kClassUID, name, tag, noSetup);
}

IParameter* ParamList::addList (const CString& name, uint32_t tag)
{
	return create (ListParam::kClassUID, name, tag, noSetup);
}

IParameter* ParamList::addMenu (const CString& name, uint32_t tag)
{
	return create (MenuParam::kClassUID, name, tag, noSetup);
}

IParameter* ParamList::addPalette (const CString& name, uint32_t tag)
{
	return create (PaletteParam::kClassUID, name, tag, noSetup);
}

IParameter* ParamList::addCommand (const CString& category, const CString& commandName, const CString& name,
                                   uint32_t tag)
{
	return create (CommandParam::kClassUID, name, tag, [&] (IParameter& param) {
		// The category and command name go in through the command interface; an object that lacks
		// it is still added, just without them.
		if (AutoPtr<ICommandParam> command = queryAs<ICommandParam> (&param))
			command->setCommand (category, commandName);
	});
}

IParameter* ParamList::addScroll (const CString& name, uint32_t tag)
{
	return create (ScrollParam::kClassUID, name, tag, noSetup);
}

IParameter* ParamList::addColor (const CString& name, uint32_t tag)
{
	return create (ColorParam::kClassUID, name, tag, noSetup);
}

IImageProvider* ParamList::addImage (const CString& name, uint32_t tag)
{
	// The list holds the reference; the interface is handed out without one.
	AutoPtr<IImageProvider> provider = queryAs<IImageProvider> (create (ImageProvider::kClassUID, name, tag, noSetup));
	return provider.get ();
}

IAliasParam* ParamList::addAlias (const CString& name, uint32_t tag)
{
	AutoPtr<IAliasParam> alias = queryAs<IAliasParam> (create (AliasParam::kClassUID, name, tag, noSetup));
	return alias.get ();
}

// Queries -------------------------------------------------------------------------------

namespace {

/** The index between the brackets as "%lld" reads it, but saturating where
    scanf's overflow is undefined; 0 when nothing reads. Then its low 32 bits. */
int32_t readIndex (const char* first, const char* last)
{
	std::string text (first, last);
	// "7" reads as 7 and "x" as 0. 4294967297 is 2^32 + 1, so its low 32 bits give 1; a number too
	// large for long long saturates and ends up as -1.
	long long read = std::strtoll (text.c_str (), nullptr, 10);
	return static_cast<int32_t> (static_cast<uint32_t> (static_cast<unsigned long long> (read)));
}

} // namespace

// Accepts a plain name or the form "@collection[index]". A text that starts with '@' but has no
// bracket pair in that order is looked up as a plain name.
IParameter* ParamList::lookup (const CString& name) const
{
	const char* text = name.str ();
	if (text[0] == '@')
	{
		const char* open = std::strchr (text, '[');
		const char* close = std::strchr (text, ']');
		if (open && close && close > open)
		{
			// For "@eq[3]" the bracket is at offset 3, so the name is the 2 characters after '@'.
			// An unknown collection ends the lookup with null, without a second try among the
			// plain names.
			ParamCollection* collection = findCollectionNamed (std::string_view (text + 1, size_t (open - text - 1)));
			return collection ? collection->at (readIndex (open + 1, close)) : nullptr;
		}
	}
	return findByName (text);
}

// Returns the first entry in list order with this name, whichever path is taken. The index must
// give the same answer as the scan, which is why it keeps lowest positions and merges in the
// unindexed entries.
IParameter* ParamList::findByName (const char* name) const
{
	if (params.size () < kIndexedCount)
	{
		for (const AutoPtr<IParameter>& param : params)
			if (std::strcmp (param->getName ().str (), name) == 0)
				return param.get ();
		return nullptr;
	}
	if (!nameIndex)
		nameIndex = std::make_unique<NameIndex> ();
	NameIndex& index = *nameIndex;
	// Rebuilt here rather than at each change, so a run of renames or removals costs one rebuild
	// at the next lookup.
	if (!index.valid)
	{
		index.first.clear ();
		index.unindexed.clear ();
		for (size_t i = 0; i < params.size (); i++)
			index.enter (params[i].get (), int32_t (i));
		index.valid = true;
	}
	int32_t found = -1;
	auto hit = index.first.find (std::string_view (name));
	if (hit != index.first.end ())
		found = hit->second;
	// An unindexed entry wins only if it stands before the indexed hit. With a hit at 30 and
	// unindexed entries at 5 and 40, entry 5 is compared and 40 ends the loop.
	for (int32_t i : index.unindexed)
	{
		if (found >= 0 && i > found)
			break;
		if (std::strcmp (params[size_t (i)]->getName ().str (), name) == 0)
		{
			found = i;
			break;
		}
	}
	return found >= 0 ? params[size_t (found)].get () : nullptr;
}

// Call after the new entry is at the back of params. Its position is the highest so far, so a
// valid index stays right without a rebuild and unindexed stays in ascending order.
void ParamList::appendToNameIndex ()
{
	entryChanges++;
	if (nameIndex && nameIndex->valid)
		nameIndex->enter (params.back ().get (), int32_t (params.size () - 1));
}

// Called by ParamNameChanges while it walks the holders of a parameter, so it must not watch or
// unwatch anything; it just counts and marks the index stale.
void ParamList::entryRenamed ()
{
	entryRenames++;
	if (nameIndex)
		nameIndex->valid = false;
}

// For changes that shift positions. The index object is kept and merely marked, to be refilled
// later.
void ParamList::dropNameIndex ()
{
	entryChanges++;
	if (nameIndex)
		nameIndex->valid = false;
}

// The list's own entries come before those in collections, and the first match wins when a tag
// occurs more than once.
IParameter* ParamList::byTag (uint32_t tag) const
{
	for (const AutoPtr<IParameter>& param : params)
		if (param->getTag () == tag)
			return param.get ();
	for (const std::unique_ptr<ParamCollection>& collection : collections)
		for (int32_t i = 0; i < collection->count (); i++)
			if (collection->at (i)->getTag () == tag)
				return collection->at (i);
	return nullptr;
}

// Searches the list's own entries; commands inside collections are not considered.
IParameter* ParamList::findCommandParam (const CString& category, const CString& commandName) const
{
	for (const AutoPtr<IParameter>& param : params)
		if (AutoPtr<ICommandParam> command = queryAs<ICommandParam> (param.get ()))
			if (command->getCategory () == category && command->getCommandName () == commandName)
				return param.get ();
	return nullptr;
}

int32_t ParamList::indexOf (IParameter* param) const
{
	for (size_t i = 0; i < params.size (); i++)
		if (params[i].get () == param)
			return int32_t (i);
	return -1;
}

// Changing the list -----------------------------------------------------------------

void ParamList::remove (IParameter* param)
{
	int32_t index = indexOf (param);
	if (index >= 0)
	{
		// The watch goes first, while the entry is still held; detach then empties the pointer so
		// that erase does not release the parameter.
		ParamNameChanges::unwatch (param, this);
		params[size_t (index)].detach (); // the caller's now
		params.erase (params.begin () + index);
		dropNameIndex ();
		return;
	}
	for (const std::unique_ptr<ParamCollection>& collection : collections)
		if (collection->take (param))
			return;
}

// Moving c in a, b, c gives c, a, b. The watch stays as it is, because the list holds the
// parameter before and after.
bool ParamList::moveToFront (IParameter* param)
{
	int32_t index = indexOf (param);
	if (index < 0)
		return false;
	// This extra reference keeps the parameter alive between erase and insert.
	AutoPtr<IParameter> moved = params[size_t (index)];
	params.erase (params.begin () + index);
	params.insert (params.begin (), moved);
	dropNameIndex ();
	return true;
}

void ParamList::setNotifyController (bool state)
{
	for (const AutoPtr<IParameter>& param : params)
		param->setFlag (IParameter::kNotifyController, state);
}

void ParamList::checkCommandStates ()
{
	// Goes by index and reads the size on each pass, because a check runs handler code, and an
	// iterator would not survive a change to the vector.
	for (size_t i = 0; i < params.size (); i++)
		if (AutoPtr<ICommandParam> command = queryAs<ICommandParam> (params[i].get ()))
			command->checkEnabled ();
}

void ParamList::removeAll ()
{
	// Released outside the vectors, so that a parameter's destructor that
	// reaches back into the list sees it empty.
	dropNameIndex ();
	for (const AutoPtr<IParameter>& param : params)
		ParamNameChanges::unwatch (param.get (), this);
	// Both members are empty before anything is released. The locals are destroyed in reverse
	// order, so the collections go before the list's own parameters.
	std::vector<AutoPtr<IParameter>> released;
	released.swap (params);
	std::vector<std::unique_ptr<ParamCollection>> dropped;
	dropped.swap (collections);
}

// Collections -------------------------------------------------------------------------

ParamCollection* ParamList::findCollectionNamed (std::string_view name) const
{
	for (const std::unique_ptr<ParamCollection>& collection : collections)
		if (collection->hasName (name))
			return collection.get ();
	return nullptr;
}

ParamCollection* ParamList::findCollection (const CString& name) const
{
	return findCollectionNamed (std::string_view (name.str ()));
}

// Makes the collection on first use. The vector holds pointers, so the returned reference stays
// valid when more collections are added.
ParamCollection& ParamList::collectionFor (const CString& name)
{
	if (ParamCollection* found = findCollection (name))
		return *found;
	collections.push_back (std::make_unique<ParamCollection> (name));
	return *collections.back ();
}

// Takes over the caller's reference, as add does. The null test comes first so that a failed
// creation leaves no empty collection behind.
IParameter* ParamList::addToCollection (const CString& name, IParameter* param, uint32_t tag)
{
	if (param == nullptr)
		return nullptr;
	ParamCollection& collection = collectionFor (name);
	param->connect (controller, tag);
	collection.append (param);
	return param;
}

// Adds a reference for the collection and, like addRetained, leaves the controller and tag alone.
IParameter* ParamList::addToCollectionRetained (const CString& name, IParameter* param)
{
	if (param == nullptr)
		return nullptr;
	param->retain ();
	collectionFor (name).append (param);
	return param;
}

IParameter* ParamList::collectionParamAt (const CString& name, int32_t index) const
{
	ParamCollection* collection = findCollection (name);
	return collection ? collection->at (index) : nullptr;
}

int32_t ParamList::collectionCount (const CString& name) const
{
	ParamCollection* collection = findCollection (name);
	return collection ? collection->count () : 0;
}

std::unique_ptr<ParamCollection::Iterator> ParamList::newCollectionIterator (const CString& name) const
{
	ParamCollection* collection = findCollection (name);
	return collection ? std::make_unique<ParamCollection::Iterator> (*collection) : nullptr;
}

// Goes by the collection's position in the list; an index outside 0 to countCollections () - 1
// gives null.
std::unique_ptr<ParamCollection::Iterator> ParamList::newCollectionIteratorAt (int32_t index) const
{
	if (index < 0 || index >= countCollections ())
		return nullptr;
	return std::make_unique<ParamCollection::Iterator> (*collections[size_t (index)]);
}

void ParamList::removeFromCollection (const CString& name, int32_t index)
{
	ParamCollection* collection = findCollection (name);
	IParameter* param = collection ? collection->at (index) : nullptr;
	// take hands the reference over, and the temporary owner releases it at once. An unknown name
	// or a null entry changes nothing.
	if (param)
		AutoPtr<IParameter> released (collection->take (param));
}

void ParamList::removeCollection (const CString& name)
{
	for (auto it = collections.begin (); it != collections.end (); ++it)
		if ((*it)->hasName (name.str ()))
		{
			// Moved out first, so the collection is destroyed after erase, when the list no longer
			// shows it. The iterator is invalid from then on, hence the return.
			std::unique_ptr<ParamCollection> dropped = std::move (*it);
			collections.erase (it);
			return;
		}
}
