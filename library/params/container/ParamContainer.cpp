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

ParamContainer::ParamContainer (const ParamContainer& other)
: Object (),
  ParamList (other)
{}

tresult ParamContainer::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IParameterSource> (this, iid, object);
}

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
	list.makeValidKey (key);
	return key;
}

} // namespace

void ParamContainer::storeParam (Attributes& list, IParameter* param)
{
	if (param == nullptr)
		return;
	Variant value = param->getValue ();
	// An object goes in with a reference of the list's own: the value's
	// reference ends with this call, and the list may outlive the parameter's
	// hold on the object.
	int32_t mode = value.isObject () ? IAttributeList::kShare : IAttributeList::kBorrow;
	list.setAttribute (keyOf (list, *param), value, mode);
}

bool ParamContainer::restoreParam (const Attributes& list, IParameter* param, bool update)
{
	if (param == nullptr)
		return false;
	Variant value;
	if (!list.getAttribute (value, keyOf (list, *param)))
		return false;
	Parameter::setParamValue (param, value, update);
	return true;
}

void ParamContainer::storeParamByName (Attributes& list, const CString& name) const
{
	storeParam (list, lookup (name));
}

bool ParamContainer::restoreParamByName (const Attributes& list, const CString& name, bool update) const
{
	return restoreParam (list, lookup (name), update);
}

int32_t ParamContainer::storeParams (Attributes& list, bool onlyStorable) const
{
	for (const AutoPtr<IParameter>& param : params)
		if (!onlyStorable || param->hasFlag (IParameter::kStorable))
			storeParam (list, param.get ());
	return count ();
}

int32_t ParamContainer::restoreParams (const Attributes& list, bool onlyStorable, bool update) const
{
	// Held for the pass: a controller told of a change may change the list.
	std::vector<AutoPtr<IParameter>> entries (params);
	for (const AutoPtr<IParameter>& param : entries)
		if (!onlyStorable || param->hasFlag (IParameter::kStorable))
			restoreParam (list, param.get (), update);
	return int32_t (entries.size ());
}

bool ParamContainer::load (const Storage& storage)
{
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
	if (params.empty ())
		return;
	Settings::Section* section = settings.getSection (stringOf (sectionPath), true);
	if (section == nullptr)
		return;
	Attributes& attributes = section->getAttributes ();
	attributes.removeAll ();
	AutoPtr<PersistentAttributes> values (new PersistentAttributes);
	storeParams (*values, true);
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
	if (PersistentAttributes* values = unknownCast<PersistentAttributes> (stored.getObject ()))
		restoreParams (*values, true, update);
}

// Other operations -------------------------------------------------------------------

void ParamContainer::resetToDefaults (bool onlyStorable, bool update)
{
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
	std::vector<AutoPtr<IParameter>> entries (other.params);
	for (const AutoPtr<IParameter>& param : entries)
	{
		Object* object = Object::fromUnknown (param.get ());
		AutoPtr<Object> copy (object ? object->clone () : nullptr);
		if (AutoPtr<IParameter> cloned = queryAs<IParameter> (copy ? copy->asUnknown () : nullptr))
			add (cloned.detach (), param->getTag ());
	}
}
