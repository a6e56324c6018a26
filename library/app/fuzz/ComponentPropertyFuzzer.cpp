// Property names of any bytes asked of a small component tree, as skins and
// scripts ask them: "hasChild[" paths with any number of ".." steps,
// "paramValue[" keys of any bytes, bracket forms without "]", and the
// "findParameter" and "interpretCommand" methods with the same bytes as
// arguments. Every answer must be one of the kinds the table allows.
//
// Input: the whole input is one property name (up to its first zero byte);
// its tail after a zero byte, when present, is a method argument.

#include "app/Component.h"
#include "app/ViewBox.h"

#include "core/object/Message.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Component* makeTree ()
{
	auto* root = new Component (String ("root"));
	auto* a = new Component (String ("a"), String ("Alpha"));
	auto* b = new Component (String ("b"));
	root->addComponent (a);
	a->addComponent (b);
	a->getParams ().addInteger (0, 9, "p", 1);
	a->getParams ().addString ("s", 2)->setFlag (IParameter::kReadOnly, true);
	a->getParams ().addToCollection ("c", a->getParams ().createParameter (UID ()), 3);
	static Object named;
	a->addObject ("thing", named.asUnknown ());
	return root;
}

String textOf (const std::string& bytes)
{
	String text;
	text.appendCString (TextEncoding::kUTF8, bytes.data (), int32_t (bytes.size ()));
	return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	static Component* root = makeTree ();
	std::string input (reinterpret_cast<const char*> (data), size);
	std::string name = input.substr (0, input.find ('\0'));
	std::string argument = name.size () < input.size () ? input.substr (name.size () + 1) : std::string ();

	for (int32_t level = 0; level < 3; level++)
	{
		auto* node = static_cast<ObjectNode*> (static_cast<IObjectNode*> (root));
		for (int32_t i = 0; i < level && node && node->countChildren () > 0; i++)
			node = static_cast<ObjectNode*> (node->getChild (0));
		auto* component = static_cast<Component*> (node);
		Variant value;
		if (component->getProperty (value, name.c_str ()))
		{
			int type = value.getType ();
			if (type != Variant::kInt && type != Variant::kString && type != Variant::kObject && type != Variant::kVoid)
				std::abort ();
			if (name.starts_with ("hasChild[") && (!value.isInt () || value.getInt () > 1 || value.getInt () < 0))
				std::abort ();
		}
		Variant result;
		String text = textOf (argument);
		Message find ("findParameter", Variant (text.getObject (), true));
		component->invokeMethod (result, find);
		Message command ("interpretCommand", Variant (text.getObject (), true), Variant (text.getObject (), true),
		                 Variant (0.5), Variant (text.getObject (), true));
		component->invokeMethod (result, command);
		if (!result.isInt ())
			std::abort ();
	}
	return 0;
}
