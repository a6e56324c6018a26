/*
 * Turns parameters into fixed-size records addressed by path, and the whole component tree into
 * one nested message. fillPath is the common first step for the records: it clears the record and
 * writes type, size and path, so the payload must be set after it, and nothing is sent when it
 * returns false. paramChanged picks the record by the parameter's type and then does the
 * bookkeeping for a sent change, while sendSynchronize collects the public parameters recursively.
 */
#include "client/ClientRootComponent.h"

#include "client/MessageAttributes.h"
#include "messages/DeviceNumbers.h"
#include "params/IColorParam.h"
#include "params/IParameter.h"
#include "params/ParamCurve.h"
#include "storage/Attribute.h"

#include <cstring>

// What the root sends to the device: parameter values, edits, texts, steps and its
// synchronization set.

namespace {

/** Writes the parameter's path (as makeParamPath gives it) straight into the
    field as ASCII, for the usual case that every name is ASCII and the whole
    path fits the field with its zero: no text object is made on the way.
    False in every other case, leaving the field to the exact conversion. */
bool writeAsciiPath (char* field, size_t size, const UniversalComponent& owner, IParameter* param)
{
	constexpr int kMaxDepth = 32;
	const IObjectNode* chain[kMaxDepth];
	int depth = 0;
	for (const IObjectNode* node = &owner; node; node = node->getParent ())
	{
		// An unnamed node ends the path and is left out of it, as in componentPath, so that both
		// ways of building a path agree.
		if (node->getName ().isEmpty ())
			break;
		if (depth == kMaxDepth)
			return false;
		chain[depth++] = node;
	}
	size_t at = 0;
	uchar units[ParameterEvent::kPathSize];
	// The chain was gathered from the owner upwards, so it is written backwards: owner "Ch1" below
	// "Line" with parameter "volume" gives "Line/Ch1/volume".
	for (int i = depth - 1; i >= 0; i--)
	{
		const String& name = chain[i]->getName ();
		size_t length = size_t (name.length ());
		// The name, its "/" and at least the zero must fit.
		if (at + length + 1 >= size || length + 1 > sizeof (units) / sizeof (units[0]))
			return false;
		name.toUTF16 (units, int32_t (length + 1));
		for (size_t k = 0; k < length; k++)
		{
			// A zero unit would end the path early for a reader of the field, so it is refused
			// like a character outside ASCII.
			if (units[k] == 0 || units[k] >= 0x80)
				return false;
			field[at++] = char (units[k]);
		}
		field[at++] = '/';
	}
	for (const char* name = param->getName ().str (); *name; name++)
	{
		// One byte stays reserved for the zero: with a size of 8 the last character can go to
		// index 6, and index 7 takes the zero.
		if (uint8_t (*name) >= 0x80 || at + 1 >= size)
			return false;
		field[at++] = *name;
	}
	field[at] = 0;
	return true;
}

} // namespace

// Clears the whole field first, so the text is zero-terminated and no old bytes follow it. The
// size must be at least 1. A text that is too long is cut between characters: "abé" has 4 bytes, a
// field of 4 leaves room for 3, the cut would fall on the second byte of "é", and so only "ab" is
// copied.
void ClientRootComponent::copyUtf8 (char* field, size_t size, const String& text)
{
	std::memset (field, 0, size);
	MutableCString bytes (text, TextEncoding::kUTF8);
	size_t length = std::strlen (bytes.str ());
	if (length > size - 1)
	{
		length = size - 1;
		// Back to the start of the character the cut falls into.
		while (length > 0 && (uint8_t (bytes.str ()[length]) & 0xC0) == 0x80)
			length--;
	}
	std::memcpy (field, bytes.str (), length);
}

// Makes the path pure ASCII and cuts it at size - 1 bytes; the last byte keeps the zero from the
// clearing. "Gerät" becomes "Ger?t", because the continuation bytes after the first byte of "ä"
// are skipped. Different names can therefore end up as the same field text.
void ClientRootComponent::copyPath (char* field, size_t size, const String& path)
{
	std::memset (field, 0, size);
	MutableCString bytes (path, TextEncoding::kUTF8);
	size_t out = 0;
	for (const char* p = bytes.str (); *p && out < size - 1;)
	{
		uint8_t byte = uint8_t (*p);
		if (byte < 0x80)
		{
			field[out++] = char (byte);
			p++;
			continue;
		}
		// One "?" for each character outside ASCII.
		field[out++] = '?';
		p++;
		while ((uint8_t (*p) & 0xC0) == 0x80)
			p++;
	}
}

bool ClientRootComponent::mayBeSent (IParameter* param) const
{
	return param && param->hasFlag (IParameter::kPublic) && !isBlocked ();
}

// The path stays empty when the parameter's controller is not a RemoteComponent, which callers
// take as having no address to send to.
void ClientRootComponent::pathOf (String& path, IParameter* param) const
{
	path = String ();
	Object* controller = Object::fromUnknown (param->getController ());
	if (controller && controller->canCast (RemoteComponent::classRecord))
		static_cast<RemoteComponent*> (controller)->makeParamPath (path, param);
}

// The size must be that of the complete record, not of ParameterEvent, because it sets both how
// much is cleared and what the record reports. The path argument receives the full text even where
// the field holds a shortened or replaced form. False means there is no path to send under.
bool ClientRootComponent::fillPath (ParameterEvent& record, uint32_t type, uint32_t size, String& path,
                                    IParameter* param) const
{
	std::memset (static_cast<void*> (&record), 0, size);
	record.type = type;
	record.size = size;
	path = String ();
	Object* controller = Object::fromUnknown (param->getController ());
	if (controller == nullptr || !controller->canCast (RemoteComponent::classRecord))
		return false;
	const auto& owner = *static_cast<RemoteComponent*> (controller);
	if (writeAsciiPath (record.path, sizeof (record.path), owner, param))
	{
		path = String (record.path);
		return record.path[0] != 0;
	}
	// The failed attempt may have left part of a path in the field; copyPath clears it before
	// writing.
	owner.makeParamPath (path, param);
	copyPath (record.path, sizeof (record.path), path);
	return !path.isEmpty ();
}

void ClientRootComponent::sendValue (IParameter* param, float value)
{
	ParamValueEvent record;
	String path;
	if (!fillPath (record, ParamValueEvent::kType, sizeof (record), path, param))
		return;
	record.value = value;
	send (record);
}

// Returns the initial value unchanged when the parameter does not offer IColorParam.
uint32_t ClientRootComponent::colorOf (IParameter* param)
{
	uint32_t colour = 0xFF000000;
	void* colourParam = nullptr;
	if (param->queryInterface (IColorParam::kIID, &colourParam) == kResultOk && colourParam)
	{
		static_cast<IColorParam*> (colourParam)->getColor (colour);
		static_cast<IColorParam*> (colourParam)->release ();
	}
	return colour;
}

void ClientRootComponent::sendColor (IParameter* param)
{
	ParamColorEvent record;
	String path;
	if (!fillPath (record, ParamColorEvent::kType, sizeof (record), path, param))
		return;
	record.color = colorOf (param);
	send (record);
}

// The early returns skip the bookkeeping at the end, so a change that was blocked or had no path
// is not noted as sent.
tresult ClientRootComponent::paramChanged (IParameter* param)
{
	if (!mayBeSent (param))
		return kResultOk;
	String path;
	switch (param->getType ())
	{
	case IParameter::kString:
	{
		ParamStringEvent record;
		// A path the device cannot resolve is not sent.
		if (!fillPath (record, ParamStringEvent::kType, sizeof (record), path, param))
			return kResultOk;
		String text;
		param->getString (text);
		copyUtf8 (record.text, sizeof (record.text), text);
		send (record);
		break;
	}
	case IParameter::kColor:
	{
		ParamColorEvent record;
		if (!fillPath (record, ParamColorEvent::kType, sizeof (record), path, param))
			return kResultOk;
		record.color = colorOf (param);
		send (record);
		break;
	}
	default:
	{
		ParamValueEvent record;
		if (!fillPath (record, ParamValueEvent::kType, sizeof (record), path, param))
			return kResultOk;
		record.value = float (toNormalizedCurve (param, param->getNormalized ()));
		send (record);
		break;
	}
	}
	noteSentBeforeSynchronize (param);
	onParamTransferred (path, param, true);
	return kResultOk;
}

// The edit flag and the note of a recent change are kept up even while sending is blocked or edit
// events are off; only the message depends on those. Moving the check further up would leave the
// flag set after an edit that ends while blocked.
void ClientRootComponent::paramEdit (IParameter* param, bool begin)
{
	if (param == nullptr || !param->hasFlag (IParameter::kPublic))
		return;
	param->setFlag (IParameter::kClientEdit, begin);
	if (!begin)
		noteRecentChange (param);
	if (!sendEditEvents || isBlocked ())
		return;
	ParamEditEvent record;
	String path;
	if (!fillPath (record, ParamEditEvent::kType, sizeof (record), path, param))
		return;
	record.flags = begin ? 2 : 0;
	send (record);
}

void ClientRootComponent::sendTextParam (IParameter* param, const String& text)
{
	if (!mayBeSent (param))
		return;
	ParamTextEvent record;
	String path;
	if (!fillPath (record, ParamTextEvent::kType, sizeof (record), path, param))
		return;
	copyUtf8 (record.text, sizeof (record.text), text);
	send (record);
}

void ClientRootComponent::sendIncrementParam (IParameter* param, int16_t step)
{
	if (!mayBeSent (param))
		return;
	ParamIncrementEvent record;
	String path;
	if (!fillPath (record, ParamIncrementEvent::kType, sizeof (record), path, param))
		return;
	record.step = step;
	send (record);
}

// Writes public parameters under "values" and child components under "children", each by its plain
// name, since the nesting already expresses the path. Returns false when the component and its
// descendants had nothing to write, which lets the caller leave out the empty set.
bool ClientRootComponent::writeSynchronize (Attributes& attributes, Component& component)
{
	AutoPtr<Attributes> values (new Attributes);
	for (int32_t index = 0; index < component.countParameters (); index++)
	{
		IParameter* parameter = component.getParameterAt (index);
		if (parameter == nullptr || !parameter->hasFlag (IParameter::kPublic))
			continue;
		const CString& name = parameter->getName ();
		switch (parameter->getType ())
		{
		case IParameter::kColor:
			// Widened to 64 bits so that a color with its top bit set stays positive: 0xFF000000
			// is stored as 4278190080.
			values->setAttribute (name, Variant (int64_t (colorOf (parameter))));
			break;
		case IParameter::kString:
		{
			String text;
			parameter->getString (text);
			values->setAttribute (name, Variant (text.getObject (), true), IAttributeList::kShare);
			break;
		}
		default:
			values->setAttribute (name, Variant (toNormalizedCurve (parameter, parameter->getNormalized ())));
			break;
		}
	}
	bool written = false;
	if (!values->isEmpty ())
	{
		attributes.setAttribute ("values", Variant (values->asUnknown ()), IAttributeList::kShare);
		written = true;
	}

	AutoPtr<Attributes> children (new Attributes);
	for (int32_t index = 0; index < component.countChildren (); index++)
	{
		// A child of another class is passed over together with everything below it.
		auto* child = unknownCast<RemoteComponent> (component.getChild (index));
		if (child == nullptr)
			continue;
		AutoPtr<Attributes> set (new Attributes);
		if (writeSynchronize (*set, *child))
			children->setAttribute (MutableCString (child->getName (), TextEncoding::kUTF8),
			                        Variant (set->asUnknown ()), IAttributeList::kShare);
	}
	if (!children->isEmpty ())
	{
		attributes.setAttribute ("children", Variant (children->asUnknown ()), IAttributeList::kShare);
		written = true;
	}
	return written;
}

// The result of writeSynchronize is not needed here: the message goes out even when there are no
// values to report.
void ClientRootComponent::sendSynchronize ()
{
	MessageAttributes message ("Synchronize");
	writeSynchronize (message, *this);
	MessageEvent event;
	message.serialize (event, getMessageCode ());
	send (event.record);
}
