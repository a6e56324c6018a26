/*
 * Gives plain values object behaviour: comparing, hashing, text, archiving and calls by name.
 * Static initialization registers the classes first and then attaches method tables and archive
 * flags to their records. Comparisons handle their own kind (a boxed string also takes a boxed
 * variant) and pass other classes to Object; invokeMethod() and the property calls likewise pass
 * on names they do not know. Where save() and load() are defined, they move the value through one
 * text attribute of the storage.
 */
#include "core/boxes/Boxed.h"

#include "core/object/IMessage.h"
#include "core/portable/Truncate.h"
#include "storage/Attributes.h"
#include "storage/Formatter.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"

// One initializer registers the boxes, in this order.
DEFINE_CLASS_PERSISTENT (Boxed::UID, Object, "Boxed::UID", "UID");
DEFINE_CLASS_RECORD (Boxed::Formatter, Object, "Boxed::Formatter", CLASS_CREATE_FUNCTION (Boxed::Formatter), nullptr,
                     true);
DEFINE_CLASS_PERSISTENT (Boxed::Variant, Object, "Boxed::Variant", "Variant");
DEFINE_CLASS_PERSISTENT (Boxed::String, Object, "Boxed::String", "String");
DEFINE_CLASS_PERSISTENT (Boxed::DateTime, Object, "Boxed::DateTime", "DateTime");

namespace {

// setMethodTable() gets no row count, so the row of nulls marks the end and new rows go before it.
const ClassRecord::MethodRow kUIDMethods[] = {{"equals", "object_or_string", "bool"}, {nullptr, nullptr, nullptr}};
const ClassRecord::MethodRow kFormatterMethods[] = {
	{"print", "value", "string"}, {"scan", "string", "value"}, {nullptr, nullptr, nullptr}};
const ClassRecord::MethodRow kDateTimeMethods[] = {{"toSeconds", nullptr, nullptr}, {nullptr, nullptr, nullptr}};

// Has to stay below the class definitions, whose records must exist before tables and flags are
// set on them. The formatter gets a method table but no typed-object flag, as it wraps an
// interface pointer rather than plain data.
const bool recordsCompleted = [] {
	Boxed::UID::classRecord.setMethodTable (kUIDMethods);
	Boxed::Formatter::classRecord.setMethodTable (kFormatterMethods);
	Boxed::DateTime::classRecord.setMethodTable (kDateTimeMethods);
	// Plain data, so archives may make them from typed objects.
	Boxed::UID::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	Boxed::Variant::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	Boxed::String::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	Boxed::DateTime::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	return true;
}();

Variant textVariant (const String& text)
{
	return Variant (text.getObject (), true);
}

// Clearing the top bit keeps the result within int, and a size of zero or less gives 0 instead of
// a division by zero. Hash 0x80000005 with size 4 becomes 5 % 4 = 1.
int hashModulo (uint32_t hash, int size)
{
	return size > 0 ? int ((hash & 0x7FFFFFFF) % uint32_t (size)) : 0;
}

// The text of a string variant; the empty text for any other kind.
String textOf (const Variant& value)
{
	return value.isString () ? String (value.getStringObject ()) : String ();
}

int sign (int value)
{
	return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

namespace Boxed {

//------------------------------------------------------------------------------------------------
// UID

tresult UID::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IBoxedUID> (this, iid, object);
}

bool UID::equals (const Object& other) const
{
	if (other.canCast (classRecord))
		return static_cast<const UID&> (other).value == value;
	return Object::equals (other);
}

bool UID::save (const Storage& storage) const
{
	::String text;
	value.toString (text, ::UID::kBraced);
	storage.getAttributes ().setAttribute ("uid", textVariant (text));
	return true;
}

bool UID::load (const Storage& storage)
{
	::String text;
	storage.getAttributes ().getString ("uid", text);
	::UID read;
	// Parsing into a local keeps whatever a failed parse leaves behind out of the boxed value.
	if (!read.fromString (text, ::UID::kBraced))
		return false;
	value = read;
	return true;
}

// The flags are ignored: the text is the same braced form that load() and fromVariant() read.
bool UID::toString (::String& text, int flags) const
{
	value.toString (text, ::UID::kBraced);
	return true;
}

int UID::getHashCode (int size) const
{
	return hashModulo (value.hash (), size);
}

bool UID::invokeMethod (::Variant& result, IMessage& message)
{
	if (message.getID () != "equals")
		return Object::invokeMethod (result, message);
	const ::Variant& argument = message.getArg (0);
	if (argument.isString ())
	{
		UID other;
		// Text that does not parse short-circuits to "not equal", so it does not even match a
		// boxed null id.
		bool equal = other.value.fromString (textOf (argument), ::UID::kBraced) && equals (other);
		result = ::Variant (int32_t (equal ? 1 : 0));
		return true;
	}
	if (argument.isObject ())
	{
		// An argument that cannot be resolved to an Object answers 0, just like an unequal one.
		// Arguments that are neither string nor object fall through to the base class.
		Object* object = Object::fromUnknown (argument.getObject ());
		result = ::Variant (int32_t (object && equals (*object) ? 1 : 0));
		return true;
	}
	return Object::invokeMethod (result, message);
}

::UID UID::fromVariant (const ::Variant& value)
{
	::UID uid;
	if (value.isString ())
	{
		// The reset makes the result the null id whatever the failed parse left in uid.
		if (!uid.fromString (textOf (value), ::UID::kBraced))
			uid = ::UID ();
	}
	else if (IUnknown* object = value.getObject ())
	{
		void* boxed = nullptr;
		if (object->queryInterface (IBoxedUID::kIID, &boxed) == kResultOk && boxed)
		{
			// A successful queryInterface() hands out a counted reference, so it is released once
			// the id has been copied out.
			static_cast<IBoxedUID*> (boxed)->getUID (uid);
			static_cast<IBoxedUID*> (boxed)->release ();
		}
	}
	return uid;
}

//------------------------------------------------------------------------------------------------
// Variant

tresult Variant::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IBoxedVariant> (this, iid, object);
}

bool Variant::equals (const Object& other) const
{
	if (!other.canCast (classRecord))
		return Object::equals (other);
	const ::Variant& otherValue = static_cast<const Variant&> (other).value;
	Object* a = value.isObject () ? Object::fromUnknown (value.getObject ()) : nullptr;
	Object* b = otherValue.isObject () ? Object::fromUnknown (otherValue.getObject ()) : nullptr;
	// Two wrapped objects are compared by content through their own equals(). If either side holds
	// no Object, the comparison of ::Variant decides.
	if (a && b)
		return a->equals (*b);
	return value == otherValue;
}

int Variant::compare (const Object& other) const
{
	if (!other.canCast (classRecord))
		return Object::compare (other);
	const ::Variant& otherValue = static_cast<const Variant&> (other).value;
	// Equality is tested first, so -1 stands for everything that is neither equal nor greater.
	// Unlike in equals(), wrapped objects are not asked for their own comparison.
	if (value == otherValue)
		return 0;
	return value > otherValue ? 1 : -1;
}

bool Variant::toString (::String& text, int flags) const
{
	// A wrapped Object supplies its own text and receives the flags; other values use the text
	// form of ::Variant, which takes none.
	if (Object* object = value.isObject () ? Object::fromUnknown (value.getObject ()) : nullptr)
		return object->toString (text, flags);
	return value.toString (text);
}

// The name affects the text alone: the inherited equals() and compare() look at the value, so
// entries with different names can be equal.
bool NamedVariant::toString (::String& text, int flags) const
{
	text = name;
	return true;
}

//------------------------------------------------------------------------------------------------
// String

bool String::equals (const Object& other) const
{
	if (other.canCast (classRecord))
		return value.compare (static_cast<const String&> (other).value, true) == 0;
	// textOf() yields the empty text for a variant without a string, so such a variant is compared
	// as if it were empty.
	if (other.canCast (Variant::classRecord))
		return value.compare (textOf (static_cast<const Variant&> (other).get ()), true) == 0;
	return Object::equals (other);
}

// Kept in step with equals(): the same classes are accepted and the same case-sensitive comparison
// is used, with sign() reducing its result to -1, 0 or 1.
int String::compare (const Object& other) const
{
	if (other.canCast (classRecord))
		return sign (value.compare (static_cast<const String&> (other).value, true));
	if (other.canCast (Variant::classRecord))
		return sign (value.compare (textOf (static_cast<const Variant&> (other).get ()), true));
	return Object::compare (other);
}

bool String::save (const Storage& storage) const
{
	return storage.getAttributes ().setAttribute ("text", textVariant (value));
}

bool String::load (const Storage& storage)
{
	::Variant read;
	// Reading through a variant lets an attribute of another type, such as a number, arrive as its
	// text form.
	storage.getAttributes ().getAttribute (read, "text");
	::String text;
	read.toString (text);
	value = text;
	return true;
}

bool String::toString (::String& text, int flags) const
{
	text = value;
	return true;
}

int String::getHashCode (int size) const
{
	return hashModulo (value.getHashCode (), size);
}

//------------------------------------------------------------------------------------------------
// DateTime

namespace {

// The order must match the pointer array in fieldOf(), which pairs name and field by index.
const char* const kFieldNames[] = {"year", "month", "day", "hour", "minute", "second", "ms"};

int32_t* fieldOf (::DateTime& value, const CString& name)
{
	int32_t* fields[] = {&value.year, &value.month, &value.day, &value.hour, &value.minute, &value.second, &value.ms};
	for (int i = 0; i < 7; i++)
		if (name == kFieldNames[i])
			return fields[i];
	return nullptr;
}

} // namespace

tresult DateTime::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IDateTime> (this, iid, object);
}

// A year counts as 12 * 31 = 372 days, and subtracting 403 makes 1 January of year 1 day 1: 372 +
// 31 + 1 - 403. 31 January is then day 31 and 1 February day 32, so the order of dates is kept
// without a calendar.
int64_t DateTime::keyOf (const ::DateTime& value)
{
	// The day count is a 32-bit figure; it wraps as two's complement instead of
	// overflowing for years far outside any real date.
	uint32_t days = uint32_t (value.year) * 372u + uint32_t (value.month) * 31u + uint32_t (value.day) - 403u;
	// Each product is formed in 64 bits; even the largest 32-bit day count times 86400 is about
	// 1.9e14 and fits easily.
	return int64_t (int32_t (days)) * 86400 + int64_t (value.hour) * 3600 + int64_t (value.minute) * 60 +
	       int64_t (value.second);
}

bool DateTime::equals (const Object& other) const
{
	if (other.canCast (classRecord))
		return keyOf (value) == keyOf (static_cast<const DateTime&> (other).value);
	return Object::equals (other);
}

int DateTime::compare (const Object& other) const
{
	if (!other.canCast (classRecord))
		return Object::compare (other);
	// The keys are compared rather than subtracted, since a 64-bit difference may not fit the int
	// result.
	int64_t a = keyOf (value);
	int64_t b = keyOf (static_cast<const DateTime&> (other).value);
	return a == b ? 0 : (a > b ? 1 : -1);
}

bool DateTime::save (const Storage& storage) const
{
	::String text;
	formatDateTime (text, value);
	storage.getAttributes ().setAttribute ("time", textVariant (text));
	return true;
}

bool DateTime::load (const Storage& storage)
{
	::Variant read;
	storage.getAttributes ().getAttribute (read, "time");
	::String text;
	read.toString (text);
	scanDateTime (value, text);
	return true;
}

bool DateTime::getProperty (::Variant& result, const CString& name)
{
	if (int32_t* field = fieldOf (value, name))
	{
		result = ::Variant (int64_t (*field));
		return true;
	}
	return Object::getProperty (result, name);
}

bool DateTime::setProperty (const CString& name, const ::Variant& newValue)
{
	// Values beyond 32 bits are saturated, so 3000000000 is stored as 2147483647. There is no
	// calendar check: month 13 stays 13, and keyOf() ranks it like January of the next year.
	if (int32_t* field = fieldOf (value, name))
	{
		*field = Core::saturateToInt32 (::Formatter::integerOf (newValue));
		return true;
	}
	return Object::setProperty (name, newValue);
}

bool DateTime::invokeMethod (::Variant& result, IMessage& message)
{
	if (message.getID () == "toSeconds")
	{
		// Scripts receive the ordering key, so differences across a month end are not elapsed
		// time: from 28 February to 1 March it advances by 4 days.
		result = ::Variant (keyOf (value));
		return true;
	}
	return Object::invokeMethod (result, message);
}

//------------------------------------------------------------------------------------------------
// Formatter

tresult Formatter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IFormatter> (this, iid, object);
}

bool Formatter::invokeMethod (::Variant& result, IMessage& message)
{
	if (message.getID () == "print")
	{
		::String text;
		// A failed print, including one without an inner formatter, still counts as a handled call
		// and returns empty text rather than partial output.
		if (!print (text, message.getArg (0)))
			text.empty ();
		result = textVariant (text);
		return true;
	}
	if (message.getID () == "scan")
	{
		::Variant value;
		// A failed scan likewise returns a default variant. An argument that is no string reaches
		// scan() as empty text.
		if (!scan (value, textOf (message.getArg (0))))
			value = ::Variant ();
		result = value;
		return true;
	}
	return Object::invokeMethod (result, message);
}

} // namespace Boxed
