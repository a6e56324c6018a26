/*
 * Applies what the device reports to the local components and parameters. Single changes arrive as
 * event records; a synchronization arrives as a tree of attributes that is followed through the
 * component tree, replacing the classes of mutable components on the way. Edits made here take
 * precedence: a value for a parameter being edited is refused or held, and the idle pass applies
 * held values later. The recent-change records and held values refer to parameters by address, so
 * they are cleared before a component is replaced.
 */
#include "client/ClientRootComponent.h"

#include "ClientRootQuery.h"
#include "client/ComponentPackageRegistry.h"
#include "client/MessageAttributes.h"
#include "core/object/ObjectArray.h"
#include "messages/DeviceNumbers.h"
#include "params/IColorParam.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "params/InterpolatorCurve.h"
#include "params/ParamCurve.h"
#include "params/ParamCurveRegistry.h"
#include "params/Parameter.h"
#include "storage/Attribute.h"
#include "storage/AttributeQueue.h"
#include "storage/FormatterFactory.h"
#include "storage/IFormatter.h"

#include <cmath>
#include <cstring>

// What the root applies from the device: parameter events, synchronization, held
// values on the idle pass, and the paths the device's messages name.

using ClientRootQuery::queryOf;

namespace {

/** A number as the message carries it: integer or floating, else 0. */
double numberOf (const Variant& value)
{
	if (value.isInt ())
		return double (value.getInt ());
	if (value.isFloat ())
		return value.asFloat ();
	return 0.;
}

// Asked before numberOf where it matters, since that gives 0 for a value that is no number.
bool isNumber (const Variant& value)
{
	return value.isInt () || value.isFloat ();
}

Attributes* attributesOf (const Variant& value)
{
	return value.isObject () ? unknownCast<Attributes> (value.getObject ()) : nullptr;
}

AttributeQueue* queueOf (const Variant& value)
{
	return value.isObject () ? unknownCast<AttributeQueue> (value.getObject ()) : nullptr;
}

// The local variant is gone on return, so the result is borrowed from the tree and good for as
// long as the tree holds it.
Attributes* childAttributes (Attributes& attributes, const char* key)
{
	Variant value;
	attributes.getAttribute (value, key);
	return attributesOf (value);
}

/** The value of a queue's element: an attribute's value, else the object itself. */
Variant elementOf (AttributeQueue& queue, int32_t index)
{
	if (Attribute* item = queue.getItem (index))
		return item->getValue ();
	Object* object = queue.at (index);
	return object ? Variant (object->asUnknown (), true) : Variant ();
}

/** The text of a message key as ASCII, cut to fit the field with its zero. */
void copyAscii (char* field, size_t size, const Variant& value)
{
	// The whole field is cleared and at most size - 1 characters are copied, so the last byte
	// stays zero. A value that is not a string leaves the field empty.
	std::memset (field, 0, size);
	MutableCString text;
	if (value.isString ())
		value.toCString (text);
	if (text.str ())
		std::strncpy (field, text.str (), size - 1);
}

/** A path with a ".." step could leave the device's tree. */
bool climbsUp (const char* p)
{
	if (p == nullptr)
		return false;
	while (*p)
	{
		const char* end = std::strchr (p, '/');
		size_t length = end ? size_t (end - p) : std::strlen (p);
		// Only a whole step of two dots counts: "a/../b" climbs, while "a..b" and "..." do not.
		if (length == 2 && p[0] == '.' && p[1] == '.')
			return true;
		if (!end)
			break;
		p = end + 1;
	}
	return false;
}

bool climbsUp (const String& path)
{
	MutableCString text (path, TextEncoding::kUTF8);
	return climbsUp (text.str ());
}

/** The items text of a PL, split at line feeds, empty items skipped. */
void fillListFromText (IListParam& list, const char* items, size_t size)
{
	list.removeAll ();
	// The text may fill its field without a closing zero, so the field's size bounds the search.
	size_t length = strnlen (items, size);
	size_t start = 0;
	// Runs one past the last character, so an item without a line feed after it is added too. For
	// "A\n\nB" the length is 4: position 1 adds "A", position 2 finds an empty item, and position
	// 4 adds "B".
	for (size_t at = 0; at <= length; at++)
	{
		if (at < length && items[at] != '\n')
			continue;
		if (at > start)
		{
			String item;
			item.appendCString (TextEncoding::kUTF8, items + start, int32_t (at - start));
			list.addString (item, -1);
		}
		start = at + 1;
	}
}

// The position is mapped through the parameter's curve first, so a new range or curve must be in
// place before this is called.
void setFromDevice (IParameter* parameter, float position)
{
	parameter->setNormalized (float (fromNormalizedCurve (parameter, position)), false);
}

} // namespace

Object* ClientRootComponent::findMessageTarget (const String& path)
{
	// A message's "url" never leads above the device root.
	return findChildByPath (path);
}

Object* ClientRootComponent::findChildByPath (const String& path)
{
	// An empty path means the root itself. A path that climbs up finds nothing.
	if (path.isEmpty ())
		return static_cast<RemoteComponent*> (this);
	if (climbsUp (path))
		return nullptr;
	return Object::fromUnknown (lookupPath (path));
}

IParameter* ClientRootComponent::findDeviceParameter (const String& path)
{
	// Unlike in findChildByPath, an empty path finds nothing here, since the root is not a
	// parameter.
	if (path.isEmpty () || climbsUp (path))
		return nullptr;
	return findParameterByPath (path);
}

// Decides whether a device value may overwrite the local one. A parameter being edited refuses it
// in any case. After a recent change integer and float parameters refuse it too, while other types
// accept it.
bool ClientRootComponent::mayTakeValue (IParameter* parameter, uint32_t flags)
{
	if (parameter->hasFlag (IParameter::kClientEdit))
		return false;
	int32_t type = parameter->getType ();
	if ((type == IParameter::kInteger || type == IParameter::kFloat) && wasChangedRecently (parameter, kRecentEditAge))
	{
		// Bit 4 of the flags lets the device overrule a recent change, which is then forgotten so
		// that later values pass as well. Flags of 5 contain the bit, flags of 1 do not.
		if ((flags & 4) == 0)
			return false;
		forgetRecentChange (parameter);
	}
	return true;
}

void ClientRootComponent::applyParamEvent (const ZqEventRecord& record)
{
	// Checks the common part before the cast. The cases below check the size again for their own,
	// longer records before reading from them.
	if (record.size < sizeof (ParameterEvent))
		return;
	const auto& event = static_cast<const ParameterEvent&> (record);
	// One byte longer than the field, so a path that fills it completely still ends with a zero.
	char pathText[ParameterEvent::kPathSize + 1] = {};
	std::memcpy (pathText, event.path, ParameterEvent::kPathSize);
	if (pathText[0] == 0 || climbsUp (pathText))
		return;
	String path (pathText);
	IParameter* parameter = findParameterByPath (path);
	// Parameters that are not public cannot be reached from the device.
	if (parameter == nullptr || !parameter->hasFlag (IParameter::kPublic))
		return;

	switch (record.type)
	{
	case ParamColorEvent::kType:
	{
		if (record.size < sizeof (ParamColorEvent))
			return;
		if (AutoPtr<IColorParam> colour = queryOf<IColorParam> (parameter))
			colour->setColor (static_cast<const ParamColorEvent&> (record).color, false);
		onParamTransferred (path, parameter, false);
		break;
	}
	case ParamListEvent::kType:
	{
		if (record.size < sizeof (ParamListEvent))
			return;
		const auto& list = static_cast<const ParamListEvent&> (record);
		// Checked before the list is touched, so a bad value leaves the old items in place.
		if (!std::isfinite (list.value))
			return;
		if (AutoPtr<IListParam> entries = queryOf<IListParam> (parameter))
			fillListFromText (*entries, list.items, sizeof (list.items));
		// The new items are in the list before the position is applied to it.
		setFromDevice (parameter, list.value);
		break;
	}
	case ParamRangeEvent::kType:
	{
		if (record.size < sizeof (ParamRangeEvent))
			return;
		const auto& event = static_cast<const ParamRangeEvent&> (record);
		if (!std::isfinite (event.value))
			return;
		RangeRecord range;
		range.minimum = event.minimum;
		range.maximum = event.maximum;
		range.mid = event.mid;
		range.defaultValue = event.defaultValue;
		std::memcpy (range.curveName, event.curveName, sizeof (range.curveName) - 1);
		std::memcpy (range.unitName, event.unitName, sizeof (range.unitName) - 1);
		// The range goes first, because the position below is mapped through the curve that it
		// sets.
		applyRange (parameter, range);
		setFromDevice (parameter, event.value);
		break;
	}
	case ParamStringEvent::kType:
	{
		if (record.size < sizeof (ParamStringEvent))
			return;
		const auto& event = static_cast<const ParamStringEvent&> (record);
		String text;
		// The text may fill its field without a closing zero, so the length is bounded by the
		// field's size.
		text.appendCString (TextEncoding::kUTF8, event.text, int32_t (strnlen (event.text, sizeof (event.text))));
		parameter->fromString (text, false);
		onParamTransferred (path, parameter, false);
		break;
	}
	case ParamValueEvent::kType:
	{
		if (record.size < sizeof (ParamValueEvent))
			return;
		float value = static_cast<const ParamValueEvent&> (record).value;
		// The finite test comes first because mayTakeValue can forget a recent change, which a bad
		// value must not cause. A refused value also leaves the enabled state as it is.
		if (!std::isfinite (value) || !mayTakeValue (parameter, event.flags))
			return;
		setFromDevice (parameter, value);
		onParamTransferred (path, parameter, false);
		break;
	}
	default:
		break;
	}
	// Bit 1 means disabled: flags of 1 disable the parameter, flags of 4 enable it. A record of a
	// type not handled above gets here too, while the early returns skip this step.
	if (!ignoreRemoteEnable)
		parameter->enable ((event.flags & 1) == 0);
}

// Everything is checked before the first setter, so a refused range changes nothing. Equal minimum
// and maximum are accepted.
bool ClientRootComponent::applyRange (IParameter* parameter, const RangeRecord& range)
{
	if (!std::isfinite (range.minimum) || !std::isfinite (range.maximum) || !std::isfinite (range.mid) ||
	    !std::isfinite (range.defaultValue) || range.minimum > range.maximum)
		return false;
	parameter->setMin (Variant (double (range.minimum)));
	parameter->setMax (Variant (double (range.maximum)));
	parameter->setDefault (Variant (double (range.defaultValue)));

	// The added byte ends a name that fills its field.
	char unitName[sizeof (range.unitName) + 1] = {};
	std::memcpy (unitName, range.unitName, sizeof (range.unitName));
	AutoPtr<IFormatter> formatter;
	if (unitName[0])
	{
		formatter = FormatterFactory::createFormatter (CString (unitName));
		if (AutoPtr<IFormatterRange> ranged = queryOf<IFormatterRange> (formatter.get ()))
			ranged->setRange (Variant (double (range.minimum)), Variant (double (range.maximum)));
	}
	// With an empty unit name the pointer is null here, so the previous formatter does not stay
	// behind. The curve below is treated the same way.
	parameter->setFormatter (formatter.get ());

	char curveName[sizeof (range.curveName) + 1] = {};
	std::memcpy (curveName, range.curveName, sizeof (range.curveName));
	AutoPtr<IParamCurve> curve;
	if (curveName[0])
	{
		curve = ParamCurveRegistry::instance ().createCurve (CString (curveName));
		if (auto* interpolator = unknownCast<InterpolatorCurve> (curve.get ()))
			interpolator->setRange (range.minimum, range.maximum, range.mid);
	}
	parameter->setCurve (curve.get ());

	// Called last, when limits, default, formatter and curve are all in place.
	if (auto* plain = unknownCast<Parameter> (parameter))
		plain->rangeChanged ();
	return true;
}

void ClientRootComponent::readRangeRecord (RangeRecord& range, Attributes& attributes)
{
	Variant value;
	attributes.getAttribute (value, "min");
	range.minimum = float (numberOf (value));
	// The variant is emptied before each further key, so a missing maximum cannot take over the
	// minimum read before it. A missing number becomes 0 and a missing name an empty text.
	attributes.getAttribute (value = Variant (), "max");
	range.maximum = float (numberOf (value));
	attributes.getAttribute (value = Variant (), "def");
	range.defaultValue = float (numberOf (value));
	attributes.getAttribute (value = Variant (), "mid");
	range.mid = float (numberOf (value));
	attributes.getAttribute (value = Variant (), "units");
	copyAscii (range.unitName, sizeof (range.unitName), value);
	attributes.getAttribute (value = Variant (), "curve");
	copyAscii (range.curveName, sizeof (range.curveName), value);
}

// The shared lists are stored once at the top of the message, and parameters refer to them by
// index. Null means there are none, which sharedStringList accepts.
AttributeQueue* ClientRootComponent::prepareSharedStrings (Attributes& attributes)
{
	Attributes* shared = childAttributes (attributes, "shared");
	if (shared == nullptr)
		return nullptr;
	Variant strings;
	shared->getAttribute (strings, "strings");
	return queueOf (strings);
}

// An index outside the table gives null, and the caller then leaves the list parameter's items
// alone.
AttributeQueue* ClientRootComponent::sharedStringList (AttributeQueue* shared, int32_t index)
{
	if (shared == nullptr || index < 0 || index >= shared->count ())
		return nullptr;
	return queueOf (elementOf (*shared, index));
}

void ClientRootComponent::synchronizeSubtree (Attributes& attributes)
{
	applySynchronize (*this, attributes, prepareSharedStrings (attributes));
}

// The values decide which parameters are visited; strings, ranges and states are looked up by the
// same name, so an entry there without a value has no effect. The children follow after the
// component's own parameters.
void ClientRootComponent::applySynchronize (RemoteComponent& component, Attributes& attributes, AttributeQueue* shared)
{
	Attributes* values = childAttributes (attributes, "values");
	Attributes* states = childAttributes (attributes, "states");
	Attributes* strings = childAttributes (attributes, "strings");
	Attributes* ranges = childAttributes (attributes, "ranges");
	MutableCString name;
	Variant value;
	for (int32_t index = 0; values && index < values->countAttributes (); index++)
	{
		if (!values->getAttributeName (name, index) || !values->getAttributeValue (value, index))
			continue;
		IParameter* parameter = component.findParameter (name);
		if (parameter == nullptr || !parameter->hasFlag (IParameter::kPublic))
			continue;
		// What the program sent after its Subscribe reaches the device after
		// this Synchronize was written: the device holds the value sent.
		bool keepSent = wasSentBeforeSynchronize (parameter);
		if (isNumber (value))
		{
			double number = numberOf (value);
			if (!std::isfinite (number))
				continue;
			// List items and range are replaced just for mutable parameters, and before the value,
			// which depends on them. This happens even if the value sent from here is kept.
			if (parameter->hasFlag (IParameter::kMutable))
			{
				if (strings && parameter->getType () == IParameter::kList)
				{
					Variant entry;
					strings->getAttribute (entry, name);
					AttributeQueue* items = nullptr;
					// A number picks one of the shared lists, an object is the parameter's own
					// list, and with neither the shared list at index 0 is used.
					if (isNumber (entry))
						items = sharedStringList (shared, deviceIndex (entry));
					else if (entry.isObject ())
						items = queueOf (entry);
					else
						items = sharedStringList (shared, 0);
					AutoPtr<IListParam> list = queryOf<IListParam> (parameter);
					if (items && list)
					{
						list->removeAll ();
						for (int32_t i = 0; i < items->count (); i++)
						{
							String text;
							elementOf (*items, i).toString (text);
							list->addString (text, -1);
						}
					}
				}
				if (ranges)
					if (Attributes* rangeAttributes = childAttributes (*ranges, name))
					{
						RangeRecord range;
						readRangeRecord (range, *rangeAttributes);
						applyRange (parameter, range);
					}
			}
			AutoPtr<IColorParam> colour;
			// A colour arrives as an integer, not as a position, so it must not go through the
			// curve. A colour parameter without the interface is treated like the other numbers.
			if (!keepSent && parameter->getType () == IParameter::kColor && (colour = queryOf<IColorParam> (parameter)))
				colour->setColor (uint32_t (deviceInteger (value)), false);
			else if (!keepSent)
				setFromDevice (parameter, float (number));
		}
		else if (!keepSent)
		{
			String text;
			value.toString (text);
			parameter->fromString (text, false);
		}
		if (!ignoreRemoteEnable)
		{
			// A new variant for each parameter, so the state of the one before cannot carry over.
			Variant state;
			if (states)
				states->getAttribute (state, name);
			parameter->enable ((deviceInteger (state) & 1) == 0);
		}
	}

	Attributes* children = childAttributes (attributes, "children");
	for (int32_t index = 0; children && index < children->countAttributes (); index++)
	{
		if (!children->getAttributeName (name, index) || !children->getAttributeValue (value, index))
			continue;
		Attributes* childValues = attributesOf (value);
		auto* child =
			unknownCast<RemoteComponent> (component.findChildNode (String (TextEncoding::kUTF8, name.str ())));
		if (child == nullptr || childValues == nullptr)
			continue;
		// The class is replaced before the values are applied, as they are meant for the
		// parameters of the new class. The old pointer must not be used afterwards, and a null
		// result skips the child.
		if (child->getFlags () & UniversalComponent::kMutable)
			child = replaceComponentClass (*child, *childValues);
		if (child)
			applySynchronize (*child, *childValues, shared);
	}
}

// Returns the component to go on with: the same one if the class already fits, otherwise the new
// one, or null if that is not a remote component.
RemoteComponent* ClientRootComponent::replaceComponentClass (RemoteComponent& component, Attributes& attributes)
{
	Variant value;
	attributes.getAttribute (value, "classId");
	MutableCString text;
	if (value.isString ())
		value.toCString (text);
	UID id;
	// A missing or unreadable id counts as the empty UID, which is compared and replaced like any
	// other class.
	if (!text.str () || !id.fromCString (text.str ()))
		id = UID ();
	if (id == component.getClassUID ())
		return &component;
	String path;
	// The path is read while the old component is still in the tree.
	component.componentPath (path);
	// The old component's parameters go with it: nothing may point at them later.
	forgetParameters (component);
	Component* replaced = ComponentPackageRegistry::instance ().replaceComponent (&component, id, 0);
	onComponentReplaced (path, String (TextEncoding::kASCII, text.str () ? text.str () : ""));
	return unknownCast<RemoteComponent> (replaced ? replaced->asUnknown () : nullptr);
}

// Covers the whole subtree, since the children go away with their parent. The held values and
// change records are searched by address and must not keep one that is no longer valid.
void ClientRootComponent::forgetParameters (Component& component)
{
	for (int32_t index = 0; index < component.countParameters (); index++)
	{
		IParameter* parameter = component.getParameterAt (index);
		forgetRecentChange (parameter);
		forgetSentBeforeSynchronize (parameter);
		std::erase_if (heldValues, [parameter] (const HeldValue& held) { return held.parameter == parameter; });
	}
	for (int32_t index = 0; index < component.countChildren (); index++)
		if (auto* child = unknownCast<Component> (component.getChild (index)))
			forgetParameters (*child);
}

void ClientRootComponent::onIdle ()
{
	keepAlive ();
	// Applies at most one held value per pass. Entries whose parameter is still being edited are
	// passed over, so they do not block those behind them.
	for (auto held = heldValues.begin (); held != heldValues.end (); ++held)
	{
		IParameter* parameter = held->parameter;
		if (parameter->hasFlag (IParameter::kClientEdit) || wasChangedRecently (parameter, kRecentEditAge))
			continue;
		// Copied first, because erasing the entry invalidates the iterator. For the same reason
		// the loop ends after the value is set.
		float value = held->value;
		heldValues.erase (held);
		setFromDevice (parameter, value);
		break;
	}
	UniversalComponent::onIdle ();
}

// True means that the value was applied or held, false that it was refused. Mode 1 holds a value
// that comes during an edit; the other modes drop it by the rules of mayTakeValue.
bool ClientRootComponent::applyIncomingValue (IParameter* parameter, float value, uint32_t flags, int32_t mode)
{
	if (parameter == nullptr || !std::isfinite (value))
		return false;
	if (mode == 1)
	{
		if (parameter->hasFlag (IParameter::kClientEdit) || wasChangedRecently (parameter, kRecentEditAge))
		{
			// Keeps one entry per parameter with the newest value: if 0.2 is held and 0.7 arrives,
			// just 0.7 is applied later. The new entry goes to the end of the queue.
			std::erase_if (heldValues, [parameter] (const HeldValue& held) { return held.parameter == parameter; });
			heldValues.push_back ({parameter, value});
			return true;
		}
		setFromDevice (parameter, value);
		return true;
	}
	if (!mayTakeValue (parameter, flags))
		return false;
	setFromDevice (parameter, value);
	return true;
}
