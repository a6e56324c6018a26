// The script methods of the parameter container.

#include "params/IAliasParam.h"
#include "params/IImageProvider.h"
#include "params/ParamContainer.h"

#include "core/object/IMessage.h"
#include "core/portable/Truncate.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

#include <cstring>

namespace {

/** A string argument as ASCII; any other kind gives the empty name. */
MutableCString nameOf (const Variant& value)
{
	if (!value.isString ())
		return MutableCString ();
	return MutableCString (String (value.getStringObject ()), TextEncoding::kASCII);
}

/** An integer as it is, a double rounded to f32 precision, else 0. */
double limitOf (const Variant& value)
{
	double read = value.isInt () ? double (value.getInt ()) : (value.isFloat () ? value.getFloat () : 0.);
	return double (Core::narrowToFloat (read));
}

/** An integer's low 32 bits, a double truncated toward zero first, else 0. */
int32_t integerLimitOf (const Variant& value)
{
	int64_t read =
		value.isInt () ? value.getInt () : (value.isFloat () ? Core::truncateToInt64 (value.getFloat ()) : 0);
	// Going through unsigned types keeps just the low 32 bits: 4294967297 becomes 1.
	return static_cast<int32_t> (static_cast<uint32_t> (static_cast<uint64_t> (read)));
}

/** The parameter as an object Variant without a reference of its own. */
Variant parameterValue (IParameter* param)
{
	// The receiver must take its own reference if it keeps the parameter beyond the container's
	// hold on it.
	return Variant (static_cast<IUnknown*> (param));
}

} // namespace

// Runs the methods of the container's script table. Names that do not begin with "add" and are
// neither "remove" nor "lookup" go to the base class.
bool ParamContainer::invokeMethod (Variant& result, IMessage& message)
{
	const CString& method = message.getID ();
	const Variant& a0 = message.getArg (0);
	const Variant& a1 = message.getArg (1);
	const Variant& a2 = message.getArg (2);
	// Tags given to scripted parameters start at 101 in an empty container; with three entries the
	// next is 104.
	uint32_t nextTag = uint32_t (count ()) + 101;

	if (method == "remove")
	{
		if (IParameter* param = lookup (nameOf (a0)))
		{
			remove (param);
			// Adopts the reference the container gave up and releases it at the end of this block,
			// so param must not be used later. The result is set to 1 only when a parameter was
			// found.
			AutoPtr<IParameter> released (param);
			result = Variant (int64_t (1));
		}
		return true;
	}
	if (method == "lookup")
	{
		result = parameterValue (lookup (nameOf (a0)));
		return true;
	}
	if (std::strncmp (method.str (), "add", 3) != 0)
		return Object::invokeMethod (result, message);

	IParameter* param = nullptr;
	bool storable = true;
	if (method == "add")
	{
		// An argument that is no parameter leaves param null; the call then returns true with a
		// null object as its result.
		if (AutoPtr<IParameter> given = queryAs<IParameter> (a0.getObject ()))
			param = add (given.detach (), 0);
	}
	else if (method == "addParam")
		param = addParam (nameOf (a0), nextTag);
	else if (method == "addFloat")
		param = addFloat (nameOf (a2), nextTag, limitOf (a0), limitOf (a1));
	else if (method == "addInteger")
		param = addInteger (integerLimitOf (a0), integerLimitOf (a1), nameOf (a2), nextTag);
	else if (method == "addString")
		param = addString (nameOf (a0), nextTag);
	else if (method == "addList")
		param = addList (nameOf (a0), nextTag);
	else if (method == "addMenu")
		param = addMenu (nameOf (a0), nextTag);
	else if (method == "addColor")
		param = addColor (nameOf (a0), nextTag);
	else if (method == "addCommand")
		param = addCommand (nameOf (a0), nameOf (a1), nameOf (a2), 0);
	else if (method == "addAlias")
		param = queryAs<IParameter> (addAlias (nameOf (a0), nextTag)).get ();
	else if (method == "addImage")
	{
		// The temporary reference from the query ends with this statement; from here on the
		// container's own reference keeps the parameter alive.
		param = queryAs<IParameter> (addImage (nameOf (a0), nextTag)).get ();
		// Keeps image parameters out of the passes that handle only storable ones, such as save
		// and load.
		storable = false;
	}
	else
	{
		// Reached by an unknown name that starts with "add"; unlike other unknown names, it is not
		// offered to the base class.
		result = Variant (static_cast<IUnknown*> (nullptr));
		return false;
	}

	if (param)
	{
		// Also overrides the flags of a parameter handed in through "add". For an alias both flags
		// are its own, so the target's stay as they are.
		param->setFlag (IParameter::kStorable, storable);
		param->setFlag (IParameter::kPublic, true);
	}
	result = parameterValue (param);
	return true;
}
