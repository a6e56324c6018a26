/*
 * Supplies the live objects for the component builder, acting as its own delegate. A build sets
 * the default class and starts the base's template walk, which calls back here to create a
 * component, add it to its parent, give it parameters and load its definition. A component's class
 * comes from the extension table, then from the plug-ins, then from the default class, the first
 * two only if enabled. A second createParameter turns a parameter element into a parameter object
 * with range, formatter, curve and flags.
 */
#include "client/UniversalComponentBuilder.h"
#include "client/RemoteComponent.h"

#include "app/ComponentAlias.h"
#include "app/ExtensionTable.h"
#include "core/values/TranslationTable.h"
#include "params/ColorParam.h"
#include "params/FloatParam.h"
#include "params/IListParam.h"
#include "params/IntParam.h"
#include "params/InterpolatorCurve.h"
#include "params/ListParam.h"
#include "params/ParamCurveRegistry.h"
#include "params/StringParam.h"
#include "platform/system/PlugInManager.h"
#include "storage/FormatterFactory.h"
#include "storage/IFormatter.h"

DEFINE_CLASS (UniversalComponentBuilder, ComponentBuilder, "UniversalComponentBuilder");

namespace {

/** How the description's parameter flag words map to parameter flags, in order. */
struct FlagMapping
{
	uint32_t word;
	uint32_t flag;
	bool whenPresent; ///< set when the word is present (else: set when absent)
};

// The private word works in reverse: its presence clears the public flag, so a parameter that says
// nothing is public.
const FlagMapping kFlagMappings[] = {
	{ComponentModelElement::kBipolar, IParameter::kBipolar, true},
	{ComponentModelElement::kPrivate, IParameter::kPublic, false},
	{ComponentModelElement::kStorable, IParameter::kStorable, true},
	{ComponentModelElement::kLinkable, IParameter::kLinkable, true},
	{ComponentModelElement::kMutableParam, IParameter::kMutable, true},
	{ComponentModelElement::kReadOnly, IParameter::kReadOnly, true},
};

// Apart from bipolar, the flags are written both ways, so a word that is absent also clears what
// the parameter had set itself. With no words at all the parameter becomes public, and storable,
// linkable, mutable and read-only are off.
void applyFlags (IParameter& parameter, uint32_t words, bool withBipolar)
{
	for (const FlagMapping& mapping : kFlagMappings)
	{
		bool present = (words & mapping.word) != 0;
		if (mapping.word == ComponentModelElement::kBipolar)
		{
			// Only ever set, and not on parameters of a custom class.
			if (withBipolar && present)
				parameter.setFlag (mapping.flag, true);
			continue;
		}
		parameter.setFlag (mapping.flag, present == mapping.whenPresent);
	}
}

void appendListItems (IListParam& list, StringListElement& strings, ComponentModel& model)
{
	// An empty scope means that the model names no translation table, and the texts are then taken
	// as they stand. The pointer is read without a check, so it must not be null.
	const char* scope = model.getLocalization ();
	for (int32_t i = 0; i < strings.childCount (); i++)
	{
		const char* text = strings.childText (i);
		String item;
		if (*scope)
			item = TranslationTable::translate (CString (scope), CString (text));
		// Without a translation table there is no translation: the text stands.
		if (item.isEmpty ())
			item = String (TextEncoding::kUTF8, text);
		list.addString (item, -1);
	}
}

// The result is borrowed: it is good for as long as the parameter lives, and callers must not
// release it. Null means that the parameter is not a list.
IListParam* listOf (IParameter* parameter)
{
	void* list = nullptr;
	if (parameter->queryInterface (IListParam::kIID, &list) != kResultOk || list == nullptr)
		return nullptr;
	// The parameter keeps the reference the query added.
	static_cast<IListParam*> (list)->release ();
	return static_cast<IListParam*> (list);
}

} // namespace

UniversalComponentBuilder::UniversalComponentBuilder (ComponentModel* model)
: ComponentBuilder (model)
{}

bool UniversalComponentBuilder::buildFromTemplate (IObject* component, const char* templateName,
                                                   const ClassRecord& newDefault)
{
	// The previous default class is put back afterwards, so a build started from within another
	// one leaves the outer one's choice intact. The record passed in is needed just for the
	// duration of the call.
	const ClassRecord* saved = defaultClass;
	defaultClass = &newDefault;
	bool result = applyTemplates (component, templateName, *this);
	defaultClass = saved;
	return result;
}

// Like buildFromTemplate, but for an element the caller already has, so no name is looked up.
bool UniversalComponentBuilder::applyTemplateElementWith (IObject* component, ComponentModelElement& templateElement,
                                                          const ClassRecord& newDefault)
{
	const ClassRecord* saved = defaultClass;
	defaultClass = &newDefault;
	bool result = applyTemplateElement (component, templateElement, *this);
	defaultClass = saved;
	return result;
}

// Components ------------------------------------------------------------------------

IObject* UniversalComponentBuilder::createComponent (IObject* parent, TemplateElement& element,
                                                     const ComponentNames& names, ComponentModel& model)
{
	Component* parentComponent = unknownCast<Component> (parent);
	Object* made = nullptr;
	// The sources are tried in a fixed order and the first usable object wins. The object comes
	// with a reference that passes to the caller; on the ways out with null it is released here.
	if (!element.classname.isEmpty () && extensions)
	{
		ExtensionTable& table = ExtensionTable::instance ();
		CString className (element.classname.str ());
		IUnknown* object = table.invoke (className, parentComponent ? parentComponent->asComponent () : nullptr, 0);
		Object* candidate = Object::fromUnknown (object);
		if (candidate && candidate->canCast (UniversalComponent::classRecord))
			made = candidate;
		else
		{
			// A result that is not a universal component is given back. Unless the entry is a
			// placeholder, the plug-ins and the default class then get their turn.
			if (object)
				object->release ();
			// A placeholder entry suppresses the class: no component, no subtree.
			if (table.isPlaceholder (className))
				return nullptr;
		}
	}
	if (made == nullptr && plugIns && !element.classname.isEmpty ())
	{
		// A class of a plug-in: an alias stands in the tree for the object
		// and holds it; the builder's own reference goes.
		IUnknown* plugIn = nullptr;
		if (GetPlugInManager ()->createInstanceByName (String (element.classname.str ()), IUnknown::kIID,
		                                               reinterpret_cast<void**> (&plugIn)) == kResultOk &&
		    plugIn)
		{
			auto* alias = new ComponentAlias;
			alias->setPlugInUnknown (plugIn);
			plugIn->release ();
			made = alias;
		}
	}
	// Reached for an element without a class as well as for one whose class nobody could make.
	// Without a default class there is no component.
	if (made == nullptr && defaultClass)
		made = defaultClass->createInstance ();
	auto* component = made && made->canCast (Component::classRecord) ? static_cast<Component*> (made) : nullptr;
	if (component == nullptr)
	{
		// The default class can yield an object that is not a component. It is released here, and
		// the null result makes walk leave out the subtree.
		if (made)
			made->release ();
		return nullptr;
	}
	component->rename (names.id);
	component->setTitle (names.name);
	// Changes the one bit and keeps the other flags the class has set. The bit matters later:
	// synchronization replaces the class of a component only if it is mutable.
	uint32_t flags = component->getFlags ();
	if (element.flags & ComponentModelElement::kMutable)
		flags |= UniversalComponent::kMutable;
	else
		flags &= ~UniversalComponent::kMutable;
	component->setFlags (flags);
	// Group and storage tag exist on universal components; other kinds, which a default class may
	// produce, go without them.
	if (auto* universal = unknownCast<UniversalComponent> (static_cast<IObject*> (component)))
	{
		universal->setGroup (names.group);
		universal->setStorageTag (element.storagetag);
	}
	return static_cast<IObject*> (component);
}

void UniversalComponentBuilder::loadDefinition (IObject* component, const Attributes& attributes)
{
	// The switch that allows extension classes also governs definitions; when it is off, the data
	// from the description is not handed on.
	if (!extensions)
		return;
	if (auto* universal = unknownCast<UniversalComponent> (component))
		universal->loadDefinition (attributes);
}

// Does nothing unless both sides are components. If the parent refuses the child, the reference
// taken for it is given back, and the child lives on the builder's reference until walk releases
// it.
void UniversalComponentBuilder::addComponent (IObject* parent, IObject* child)
{
	auto* parentComponent = unknownCast<Component> (parent);
	auto* childComponent = unknownCast<Component> (child);
	if (parentComponent == nullptr || childComponent == nullptr)
		return;
	// The parent takes a reference of its own; the builder keeps the one it made.
	childComponent->retain ();
	if (!parentComponent->addComponent (childComponent))
		childComponent->release ();
}

// The component makes the parameter itself from the element; one that is not universal gets no
// parameters from the description.
void UniversalComponentBuilder::createParameter (IObject* component, ParamElement& element, ComponentModel& model)
{
	if (auto* universal = unknownCast<UniversalComponent> (component))
		universal->createParameterFromModel (element, model);
}

// Parameters ------------------------------------------------------------------------

IParameter* UniversalComponentBuilder::createParameter (ParamElement& element, ComponentModel& model)
{
	// Returns a new parameter that the caller owns. A custom class is tried first, and a class
	// name that cannot be made falls through to the parameter kinds chosen by type.
	CString name (element.getId ());
	RangeRecord range;
	element.resolveRange (range);
	const uint32_t type = element.type;

	if (!element.classname.isEmpty ())
		if (Parameter* custom = Parameter::createByClassName (CString (element.classname.str ())))
		{
			custom->setName (name);
			// For a list the units field names a string list of the model. For the other types the
			// same field names a formatter.
			StringListElement* strings =
				type == ComponentModelElement::kList ? model.findStringList (range.units.str ()) : nullptr;
			if (strings)
			{
				IListParam* list = listOf (custom);
				// A list that the custom class has filled itself keeps its items, and then its
				// default and value are left alone too.
				if (list && list->isEmpty ())
				{
					appendListItems (*list, *strings, model);
					// The default goes in after the items, as it chooses among them.
					custom->setDefault (Variant (range.def));
					custom->setValue (Variant (range.def), false);
				}
			}
			else if (range.def != 0)
			{
				// A default of zero is not applied, so the default of the custom class stands.
				custom->setDefault (Variant (range.def));
				custom->setValue (Variant (range.def), false);
			}
			applyFlags (*custom, element.flags, false);
			return custom;
		}

	Parameter* parameter = nullptr;
	switch (type)
	{
	case ComponentModelElement::kInt:
		parameter =
			new IntParam (ComponentModelElement::toInt32 (range.min), ComponentModelElement::toInt32 (range.max), name);
		break;
	case ComponentModelElement::kList:
		parameter = new ListParam (name);
		break;
	case ComponentModelElement::kFloat:
		parameter = new FloatParam (name, range.min, range.max);
		break;
	case ComponentModelElement::kString:
		parameter = new StringParam (name);
		break;
	case ComponentModelElement::kColor:
		parameter = new ColorParam (name);
		break;
	// A type without a case of its own gets a plain parameter and still goes through the steps
	// below.
	default:
		parameter = new Parameter (name);
		break;
	}

	if (type == ComponentModelElement::kList)
		if (StringListElement* strings = model.findStringList (range.units.str ()))
			if (IListParam* list = listOf (parameter))
				appendListItems (*list, *strings, model);

	if (type != ComponentModelElement::kString)
	{
		// String parameters get no default, value or step count here, as the range holds numbers.
		parameter->setDefault (Variant (range.def));
		parameter->setValue (Variant (range.def), false);
		// Zero steps leaves the parameter's own step count in place.
		if (range.steps > 0)
			parameter->setStepCount (range.steps);
	}

	if (!range.units.isEmpty () && type != ComponentModelElement::kList)
	{
		AutoPtr<IFormatter> formatter (FormatterFactory::createFormatter (CString (range.units.str ())));
		void* rangeInterface = nullptr;
		// Not every formatter works with a range. The interface is needed for this one call, so
		// its reference is released right after; the formatter itself is handed over below.
		if (formatter && formatter->queryInterface (IFormatterRange::kIID, &rangeInterface) == kResultOk &&
		    rangeInterface)
		{
			static_cast<IFormatterRange*> (rangeInterface)->setRange (Variant (range.min), Variant (range.max));
			static_cast<IFormatterRange*> (rangeInterface)->release ();
		}
		parameter->setFormatter (formatter);
	}
	if (!range.curve.isEmpty ())
	{
		AutoPtr<IParamCurve> curve (ParamCurveRegistry::instance ().createCurve (CString (range.curve.str ())));
		// The mid value has an effect just on an interpolator curve; curves of other classes are
		// set as they were created.
		if (auto* interpolator = unknownCast<InterpolatorCurve> (curve))
			interpolator->setRange (float (range.min), float (range.max), float (range.mid));
		parameter->setCurve (curve);
	}

	applyFlags (*parameter, element.flags, true);
	return parameter;
}
