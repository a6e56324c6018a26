// The properties and methods through which skins and scripts read the
// component tree.

#include "app/Component.h"

#include "core/object/IMessage.h"
#include "core/portable/Truncate.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"

#include <string_view>

namespace {

Variant textVariant (const String& text)
{
	return Variant (text.getObject (), true);
}

// Anything but a string gives empty text, so a missing or wrong argument ends up as an empty name
// instead of an error.
String textOf (const Variant& value)
{
	return value.isString () ? String (value.getStringObject ()) : String ();
}

String utf8 (std::string_view bytes)
{
	String text;
	text.appendCString (TextEncoding::kUTF8, bytes.data (), int32_t (bytes.size ()));
	return text;
}

/** Which bracket form a property name has, and its key. */
struct Bracket
{
	enum Form
	{
		// Order matters here: getProperty treats everything from kHasParam to kParamEditable as a
		// parameter form, so a new parameter form belongs inside that range and other forms
		// outside it.
		kNone,
		kChildren,
		kHasChild,
		kHasParam,
		kParamValue,
		kParamEnabled,
		kParamMin,
		kParamMax,
		kParamEditable,
		kHasObject
	};

	Form form = kNone;
	bool closed = false;
	// A view into the name that was parsed, valid only as long as that name is.
	std::string_view key;
};

// Splits "paramValue[gain]" into the form kParamValue and the key "gain". The key ends at the
// first closing bracket and text after it is ignored. Without a closing bracket the key is the
// whole rest and closed stays false. No prefix is the start of another, so their order does not
// affect the result.
Bracket parseBracket (std::string_view name)
{
	static constexpr std::pair<std::string_view, Bracket::Form> kPrefixes[] = {
		{"children[", Bracket::kChildren},         {"hasChild[", Bracket::kHasChild},
		{"hasParam[", Bracket::kHasParam},         {"paramValue[", Bracket::kParamValue},
		{"paramEnabled[", Bracket::kParamEnabled}, {"paramMin[", Bracket::kParamMin},
		{"paramMax[", Bracket::kParamMax},         {"paramEditable[", Bracket::kParamEditable},
		{"hasObject[", Bracket::kHasObject}};
	Bracket bracket;
	for (auto [prefix, form] : kPrefixes)
	{
		if (!name.starts_with (prefix))
			continue;
		bracket.form = form;
		std::string_view rest = name.substr (prefix.size ());
		size_t end = rest.find (']');
		bracket.closed = end != std::string_view::npos;
		bracket.key = bracket.closed ? rest.substr (0, end) : rest;
		break;
	}
	return bracket;
}

bool truthOf (const Variant& value)
{
	if (value.isInt ())
		return value.getInt () != 0;
	// The fraction is cut off before the test, so 0.5 counts as false and 1.5 as true.
	if (value.isFloat ())
		return Core::truncateToInt64 (value.getFloat ()) != 0;
	return false;
}

} // namespace

bool Component::getProperty (Variant& value, const CString& name)
{
	std::string_view text (name.str ());
	if (text == "name")
		value = textVariant (getName ());
	else if (text == "title")
		value = textVariant (getTitle ());
	else if (text == "parent")
		value = Variant (static_cast<IUnknown*> (getParent ()), true);
	else if (text == "self")
		value = Variant (static_cast<IUnknown*> (asObject ()), true);
	else if (text == "numChildren")
		value = Variant (int64_t (countChildren ()));
	else
	{
		Bracket bracket = parseBracket (text);
		if (bracket.form == Bracket::kNone)
			return ObjectNode::getProperty (value, name);
		if (!bracket.closed)
		{
			// With the closing bracket missing, these three forms fail at once and leave value
			// untouched, while the others get a chance in ObjectNode.
			if (bracket.form == Bracket::kChildren || bracket.form == Bracket::kHasChild ||
			    bracket.form == Bracket::kHasParam)
				return false;
			return ObjectNode::getProperty (value, name);
		}
		// The key is a piece from the middle of the name with no terminator of its own, so it is
		// copied by length.
		MutableCString key;
		key.append (bracket.key.data (), int32_t (bracket.key.size ()));
		IParameter* param = nullptr;
		if (bracket.form >= Bracket::kHasParam && bracket.form <= Bracket::kParamEditable)
			param = findParameter (key);
		switch (bracket.form)
		{
		case Bracket::kChildren:
			value = Variant (static_cast<IUnknown*> (findChildNode (utf8 (bracket.key))), true);
			break;
		case Bracket::kHasChild:
			// Goes through lookupPath, whereas "children[" uses findChildNode, so the two forms
			// need not agree on the same key.
			value = Variant (int64_t (lookupPath (utf8 (bracket.key)) ? 1 : 0));
			break;
		case Bracket::kHasParam:
			value = Variant (int64_t (param ? 1 : 0));
			break;
		case Bracket::kParamValue:
			// An unknown parameter reads as 0 here, but its minimum and maximum are passed on to
			// ObjectNode.
			value = param ? param->getValue () : Variant (int64_t (0));
			break;
		case Bracket::kParamEnabled:
			value = Variant (int64_t (param && param->isEnabled () ? 1 : 0));
			break;
		case Bracket::kParamMin:
			if (!param)
				return ObjectNode::getProperty (value, name);
			value = param->getMin ();
			break;
		case Bracket::kParamMax:
			if (!param)
				return ObjectNode::getProperty (value, name);
			value = param->getMax ();
			break;
		case Bracket::kParamEditable:
			// Editable takes all three: the parameter exists, is enabled and is not read-only.
			value = Variant (int64_t (param && param->isEnabled () && !param->hasFlag (IParameter::kReadOnly) ? 1 : 0));
			break;
		case Bracket::kHasObject:
			value = Variant (int64_t (getObject (key, IUnknown::kIID) ? 1 : 0));
			break;
		// Already handled by the return above; listed so that the switch covers every form.
		case Bracket::kNone:
			break;
		}
	}
	return true;
}

bool Component::invokeMethod (Variant& result, IMessage& message)
{
	const CString& method = message.getID ();
	int32_t count = message.getArgCount ();
	if (method == "findParameter")
	{
		// Without an argument the search runs with an empty name; the call still counts as
		// handled, whatever it finds.
		MutableCString name (textOf (count > 0 ? message.getArg (0) : Variant ()), TextEncoding::kUTF8);
		result = Variant (static_cast<IUnknown*> (findParameter (name)), true);
		return true;
	}
	if (method == "interpretCommand")
	{
		CommandMsg command;
		command.category = MutableCString (textOf (count > 0 ? message.getArg (0) : Variant ()), TextEncoding::kUTF8);
		command.name = MutableCString (textOf (count > 1 ? message.getArg (1) : Variant ()), TextEncoding::kUTF8);
		// The arguments after the name are optional: without a third one the command is meant to
		// be executed, not just checked.
		command.checkOnly = count > 2 && truthOf (message.getArg (2));
		if (count > 3 && message.getArg (3).isObject ())
			command.invoker = queryAs<IObject> (message.getArg (3).getObject ()).get ();
		result = Variant (int64_t (interpretCommand (command) ? 1 : 0));
		return true;
	}
	return ObjectNode::invokeMethod (result, message);
}
