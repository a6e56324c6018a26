/*
 * Creates parameters from class ids and moves the values of a parameter list to and from attribute
 * lists, storages and user settings. Each value is filed under a key derived from the parameter's
 * name, and keysFor caches those keys until names, entries or the class of the attribute list
 * change. Load, save and the settings functions handle only parameters flagged kStorable. Passes
 * that set values work on a held copy of the entries, because setting a value can call controllers
 * that alter the list.
 */
#include "params/ParamContainer.h"
#include "params/AliasParam.h"
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "params/FloatParam.h"
#include "params/ImageProvider.h"
#include "params/IntParam.h"
#include "params/ListParam.h"
#include "params/MenuParam.h"
#include "params/PaletteParam.h"
#include "params/Parameter.h"
#include "params/ScrollParam.h"
#include "params/StringParam.h"

#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/Attributes.h"
#include "storage/PersistentAttributes.h"
#include "storage/Settings.h"
#include "storage/Storage.h"
#include "storage/XmlSettings.h"

DEFINE_CLASS_HIDDEN (ParamContainer, Object, "ParamContainer");

namespace {

const char kParamsKey[] = "params";

// Lists the methods for scripts; the calls themselves are carried out by name in invokeMethod, so
// a new row needs a branch there too. The null row ends the table.
const ClassRecord::MethodRow kContainerMethods[] = {{"add", "param", "Parameter"},
                                                    {"addParam", "name", "Parameter"},
                                                    {"addFloat", "min, max, name", "Parameter"},
                                                    {"addInteger", "min, max, name", "Parameter"},
                                                    {"addString", "name", "Parameter"},
                                                    {"addList", "name", "Parameter"},
                                                    {"addMenu", "name", "Parameter"},
                                                    {"addCommand", "commandCategory, commandName, name", "Parameter"},
                                                    {"addColor", "name", "Parameter"},
                                                    {"addAlias", "name", "Parameter"},
                                                    {"addImage", "name", "Parameter"},
                                                    {"remove", "name", "Parameter"},
                                                    {"lookup", "name", "Parameter"},
                                                    {nullptr, nullptr, nullptr}};

const bool methodsSet = [] {
	ParamContainer::classRecord.setMethodTable (kContainerMethods);
	return true;
}();

/** The object's IParameter with the creation reference. */
template<class T>
IParameter* made (T* object)
{
	return object->asParameter ();
}

String stringOf (const CString& text)
{
	String result;
	text.toString (result, TextEncoding::kUTF8);
	return result;
}

} // namespace

ParamContainer::ParamContainer () = default;

// Object starts afresh instead of being copied, and the key cache is left out, to be built at the
// first use.
ParamContainer::ParamContainer (const ParamContainer& other)
: Object (),
  ParamList (other)
{}

ParamContainer::~ParamContainer () = default;

tresult ParamContainer::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IParameterSource> (this, iid, object);
}

// The caller owns the reference the new object is created with. Numeric kinds start with the range
// 0 to 100, and ids not matched here are left to the base class.
IParameter* ParamContainer::createParameter (UIDRef classId)
{
	if (classId == Parameter::kClassUID)
		return made (new Parameter);
	if (classId == IntParam::kClassUID)
		return made (new IntParam (0, 100));
	if (classId == FloatParam::kClassUID)
		return made (new FloatParam (CString (), 0., 100.));
	if (classId == StringParam::kClassUID)
		return made (new StringParam);
	if (classId == ListParam::kClassUID)
		return made (new ListParam);
	if (classId == MenuParam::kClassUID)
		return made (new MenuParam);
	if (classId == PaletteParam::kClassUID)
		return made (new PaletteParam);
	if (classId == CommandParam::kClassUID)
		return made (new CommandParam);
	if (classId == ScrollParam::kClassUID)
		return made (new ScrollParam (100));
	if (classId == ColorParam::kClassUID)
		return made (new ColorParam);
	if (classId == ImageProvider::kClassUID)
		return made (new ImageProvider);
	if (classId == AliasParam::kClassUID)
		return made (new AliasParam);
	return ParamList::createParameter (classId);
}

// Values as attributes ------------------------------------------------------------------

namespace {

MutableCString keyOf (const Attributes& list, IParameter& param)
{
	MutableCString key (param.getName ());
	// The list itself decides what a valid key is, so one name may give different keys in
	// different list classes. That is why the key cache also compares the class.
	list.makeValidKey (key);
	return key;
}

} // namespace

namespace {

void storeValue (Attributes& list, const CString& key, IParameter& param)
{
	Variant value = param.getValue ();
	// An object goes in with a reference of the list's own: the value's
	// reference ends with this call, and the list may outlive the parameter's
	// hold on the object.
	int32_t mode = value.isObject () ? IAttributeList::kShare : IAttributeList::kBorrow;
	list.setAttribute (key, value, mode);
}

bool restoreValue (const Attributes& list, const CString& key, IParameter& param, bool update)
{
	Variant value;
	// A missing key leaves the parameter untouched and sends no change.
	if (!list.getAttribute (value, key))
		return false;
	Parameter::setParamValue (&param, value, update);
	return true;
}

} // namespace

// The keys of all entries for one class of attribute list, with the two counters they were built
// under. A difference in either counter makes them stale.
struct ParamContainer::KeyCache
{
	const ClassRecord* listClass = nullptr;
	uint64_t renames = 0;
	uint32_t entryChanges = 0;
	/** Per entry; empty for an entry whose renames are not counted. */
	std::vector<MutableCString> keys;
	// Tells an entry that has no cached key from one whose key happens to be empty.
	std::vector<bool> cached;
};

std::shared_ptr<const ParamContainer::KeyCache> ParamContainer::keysFor (const Attributes& list) const
{
	const KeyCache* cache = keyCache.get ();
	if (cache && cache->listClass == &list.getClassRecord () && cache->renames == entryRenames &&
	    cache->entryChanges == entryChanges && cache->keys.size () == params.size ())
		return keyCache;
	// A new object is made instead of refilling the old one, so a pass still holding the old
	// pointer keeps its keys unchanged.
	auto made = std::make_shared<KeyCache> ();
	made->listClass = &list.getClassRecord ();
	made->renames = entryRenames;
	made->entryChanges = entryChanges;
	made->keys.resize (params.size ());
	made->cached.resize (params.size ());
	// An entry whose renames are not counted could change its name unnoticed, so it gets no cached
	// key and the passes work its key out each time.
	for (size_t i = 0; i < params.size (); i++)
		if (countsRenames (params[i].get ()))
		{
			made->keys[i] = keyOf (list, *params[i]);
			made->cached[i] = true;
		}
	keyCache = made;
	return keyCache;
}

void ParamContainer::storeParam (Attributes& list, IParameter* param)
{
	if (param)
		storeValue (list, keyOf (list, *param), *param);
}

bool ParamContainer::restoreParam (const Attributes& list, IParameter* param, bool update)
{
	return param && restoreValue (list, keyOf (list, *param), *param, update);
}

void ParamContainer::storeParamByName (Attributes& list, const CString& name) const
{
	// storeParam ignores null, so a name that is not found stores nothing.
	storeParam (list, lookup (name));
}

bool ParamContainer::restoreParamByName (const Attributes& list, const CString& name, bool update) const
{
	return restoreParam (list, lookup (name), update);
}

int32_t ParamContainer::storeParams (Attributes& list, bool onlyStorable) const
{
	std::shared_ptr<const KeyCache> keys = keysFor (list);
	for (size_t i = 0; i < params.size (); i++)
	{
		IParameter& param = *params[i];
		if (onlyStorable && !param.hasFlag (IParameter::kStorable))
			continue;
		if (keys->cached[i])
			storeValue (list, keys->keys[i], param);
		else
			storeParam (list, &param);
	}
	// Counts the whole list, including entries skipped as not storable.
	return count ();
}

int32_t ParamContainer::restoreParams (const Attributes& list, bool onlyStorable, bool update) const
{
	// Held for the pass: a controller told of a change may change the list.
	std::vector<AutoPtr<IParameter>> entries (params);
	// Fetched before any value is set, so that index i means the same parameter in keys and
	// entries even if the list changes during the pass.
	std::shared_ptr<const KeyCache> keys = keysFor (list);
	for (size_t i = 0; i < entries.size (); i++)
	{
		IParameter& param = *entries[i];
		if (onlyStorable && !param.hasFlag (IParameter::kStorable))
			continue;
		// A controller told of a change may rename what comes later.
		if (keys->cached[i] && keys->renames == entryRenames)
			restoreValue (list, keys->keys[i], param, update);
		else
			restoreParam (list, &param, update);
	}
	return int32_t (entries.size ());
}

bool ParamContainer::load (const Storage& storage)
{
	// Values missing from the storage are no failure: their parameters keep what they have and the
	// result is still true.
	restoreParams (storage.getAttributes (), true, true);
	return true;
}

bool ParamContainer::save (const Storage& storage) const
{
	storeParams (storage.getAttributes (), true);
	return true;
}

// User settings ------------------------------------------------------------------------

void ParamContainer::storeToSettings (const CString& sectionPath) const
{
	storeToSettings (Settings::instance (), sectionPath);
}

void ParamContainer::restoreFromSettings (const CString& sectionPath, bool update) const
{
	restoreFromSettings (Settings::instance (), sectionPath, update);
}

void ParamContainer::storeToSettings (Settings& settings, const CString& sectionPath) const
{
	// An empty container leaves an existing section as it is, instead of clearing it.
	if (params.empty ())
		return;
	Settings::Section* section = settings.getSection (stringOf (sectionPath), true);
	if (section == nullptr)
		return;
	Attributes& attributes = section->getAttributes ();
	// Drops everything in the section, not just the "params" entry, so values of parameters that
	// no longer exist do not linger.
	attributes.removeAll ();
	AutoPtr<PersistentAttributes> values (new PersistentAttributes);
	storeParams (*values, true);
	// detach gives up the local reference and kTakeReference lets the list adopt it, so the count
	// stays balanced without a further retain or release.
	attributes.setAttribute (kParamsKey, Variant (values.detach ()->asUnknown ()), IAttributeList::kTakeReference);
}

void ParamContainer::restoreFromSettings (const Settings& settings, const CString& sectionPath, bool update) const
{
	String path = stringOf (sectionPath);
	if (params.empty () || settings.isSectionEmpty (path))
		return;
	Settings::Section* section = settings.findSection (path);
	Attributes* attributes = section ? section->findAttributes () : nullptr;
	Variant stored;
	if (attributes == nullptr || !attributes->getAttribute (stored, kParamsKey))
		return;
	// The entry is used only if it really is a PersistentAttributes object; anything else is
	// ignored. The plain pointer relies on the stored object staying alive during the pass.
	if (PersistentAttributes* values = unknownCast<PersistentAttributes> (stored.getObject ()))
		restoreParams (*values, true, update);
}

// Other operations -------------------------------------------------------------------

void ParamContainer::resetToDefaults (bool onlyStorable, bool update)
{
	// Copied with references, since setValue may reach a controller that adds or removes
	// parameters.
	std::vector<AutoPtr<IParameter>> entries (params);
	for (const AutoPtr<IParameter>& param : entries)
		if (!onlyStorable || param->hasFlag (IParameter::kStorable))
			param->setValue (param->getDefault (), update);
}

void ParamContainer::enableAll (bool state)
{
	for (size_t i = 0; i < params.size (); i++)
		params[i]->enable (state);
}

void ParamContainer::addClonesFrom (const ParamContainer& other)
{
	// Besides holding the entries, the copy keeps the loop finite when other is this very
	// container and add extends the list being read.
	std::vector<AutoPtr<IParameter>> entries (other.params);
	for (const AutoPtr<IParameter>& param : entries)
	{
		Object* object = Object::fromUnknown (param.get ());
		AutoPtr<Object> copy (object ? object->clone () : nullptr);
		// Entries that are not an Object, or whose clone is no parameter, are skipped. The query's
		// reference is detached and goes to add, while copy releases the one from cloning. The
		// clone keeps the original's tag.
		if (AutoPtr<IParameter> cloned = queryAs<IParameter> (copy ? copy->asUnknown () : nullptr))
			add (cloned.detach (), param->getTag ());
	}
}
