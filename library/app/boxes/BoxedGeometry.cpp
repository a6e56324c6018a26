/*
 * Wraps plain points, rectangles and mouse events as objects that scripts and storage can reach by
 * name. Point and Rect share one scheme: fieldOf maps a property name to a member of the wrapped
 * value, getProperty and setProperty work through that pointer, and unknown names go on to Object.
 * Stored numbers and numbers set by a script pass through the same conversion to 32 bits.
 * MouseEvent answers reads from its event and hands out the position as a Point that it creates on
 * demand and keeps.
 */
#include "app/BoxedGeometry.h"

#include "core/object/IMessage.h"
#include "core/portable/Truncate.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"

DEFINE_CLASS_PERSISTENT (Boxed::Point, Object, "Boxed::Point", "Point");
DEFINE_CLASS_PERSISTENT (Boxed::Rect, Object, "Boxed::Rect", "Rect");
DEFINE_CLASS (Boxed::MouseEvent, Object, "Boxed::MouseEvent");

namespace {

const ClassRecord::MethodRow kPointMethods[] = {{"equals", "object", "bool"}, {nullptr, nullptr, nullptr}};
const ClassRecord::MethodRow kRectMethods[] = {{"equals", "object", "bool"},
                                               {"pointInside", "object", "bool"},
                                               {"clone", nullptr, "object"},
                                               {nullptr, nullptr, nullptr}};

// Static initialisation runs in order of definition within one source, so this has to stay below
// the class definitions and the method tables it uses. The constant exists only to make the lambda
// run.
const bool recordsCompleted = [] {
	Boxed::Point::classRecord.setMethodTable (kPointMethods);
	Boxed::Rect::classRecord.setMethodTable (kRectMethods);
	Boxed::Point::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	Boxed::Rect::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	return true;
}();

// Never fails: an integer or a float goes through saturateToInt32, and any other kind of value,
// such as the text "12", becomes 0.
int32_t coordinateOf (const Variant& value)
{
	if (value.isInt ())
		return Core::saturateToInt32 (value.getInt ());
	if (value.isFloat ())
		return Core::saturateToInt32 (value.getFloat ());
	return 0;
}

// Whether the attribute was found is not checked, so load cannot report a missing coordinate.
int32_t readCoordinate (const Storage& storage, const char* key)
{
	Variant value;
	storage.getAttributes ().getAttribute (value, key);
	return coordinateOf (value);
}

void writeCoordinate (const Storage& storage, const char* key, int32_t value)
{
	storage.getAttributes ().setAttribute (key, Variant (int64_t (value)));
}

Object* objectArgument (IMessage& message)
{
	if (message.getArgCount () < 1 || !message.getArg (0).isObject ())
		return nullptr;
	return Object::fromUnknown (message.getArg (0).getObject ());
}

} // namespace

namespace Boxed {

//------------------------------------------------------------------------------------------------
// Point

int32_t* Point::fieldOf (const CString& name)
{
	// The pointer leads into value itself, so a write through it changes this object. Null tells
	// the caller to pass the name on to Object.
	if (name == "x")
		return &value.x;
	if (name == "y")
		return &value.y;
	return nullptr;
}

bool Point::equals (const Object& other) const
{
	if (other.canCast (classRecord))
		return static_cast<const Point&> (other).value == value;
	return Object::equals (other);
}

bool Point::load (const Storage& storage)
{
	value.x = readCoordinate (storage, "x");
	value.y = readCoordinate (storage, "y");
	return true;
}

bool Point::save (const Storage& storage) const
{
	writeCoordinate (storage, "x", value.x);
	writeCoordinate (storage, "y", value.y);
	return true;
}

bool Point::getProperty (::Variant& result, const CString& name)
{
	if (int32_t* field = fieldOf (name))
	{
		result = ::Variant (int64_t (*field));
		return true;
	}
	return Object::getProperty (result, name);
}

bool Point::setProperty (const CString& name, const ::Variant& newValue)
{
	// A value that is no number still counts as set: the coordinate becomes 0 and the result is
	// true.
	if (int32_t* field = fieldOf (name))
	{
		*field = coordinateOf (newValue);
		return true;
	}
	return Object::setProperty (name, newValue);
}

bool Point::invokeMethod (::Variant& result, IMessage& message)
{
	// Without an object argument the call goes on to Object, whereas Rect answers such an "equals"
	// with 0 itself.
	if (message.getID () == "equals" && message.getArgCount () >= 1 && message.getArg (0).isObject ())
	{
		Object* other = objectArgument (message);
		result = ::Variant (int32_t (other && equals (*other) ? 1 : 0));
		return true;
	}
	return Object::invokeMethod (result, message);
}

//------------------------------------------------------------------------------------------------
// Rect

int32_t* Rect::fieldOf (const CString& name)
{
	if (name == "left")
		return &value.left;
	if (name == "top")
		return &value.top;
	if (name == "right")
		return &value.right;
	if (name == "bottom")
		return &value.bottom;
	return nullptr;
}

bool Rect::contains (::Point point) const
{
	// Left and top belong to the rectangle, right and bottom do not. With left 10 and right 20, x
	// = 10 and x = 19 are inside and x = 20 is not; a rectangle whose left equals its right
	// contains no point.
	return point.x >= value.left && point.x < value.right && point.y >= value.top && point.y < value.bottom;
}

bool Rect::equals (const Object& other) const
{
	if (other.canCast (classRecord))
		return static_cast<const Rect&> (other).value == value;
	return Object::equals (other);
}

bool Rect::load (const Storage& storage)
{
	value.left = readCoordinate (storage, "left");
	value.top = readCoordinate (storage, "top");
	value.right = readCoordinate (storage, "right");
	value.bottom = readCoordinate (storage, "bottom");
	return true;
}

bool Rect::save (const Storage& storage) const
{
	writeCoordinate (storage, "left", value.left);
	writeCoordinate (storage, "top", value.top);
	writeCoordinate (storage, "right", value.right);
	writeCoordinate (storage, "bottom", value.bottom);
	return true;
}

bool Rect::getProperty (::Variant& result, const CString& name)
{
	if (int32_t* field = fieldOf (name))
	{
		result = ::Variant (int64_t (*field));
		return true;
	}
	return Object::getProperty (result, name);
}

bool Rect::setProperty (const CString& name, const ::Variant& newValue)
{
	if (int32_t* field = fieldOf (name))
	{
		*field = coordinateOf (newValue);
		return true;
	}
	return Object::setProperty (name, newValue);
}

bool Rect::invokeMethod (::Variant& result, IMessage& message)
{
	const CString& id = message.getID ();
	if (id == "equals")
	{
		Object* other = objectArgument (message);
		result = ::Variant (int32_t (other && equals (*other) ? 1 : 0));
		return true;
	}
	if (id == "pointInside")
	{
		Object* other = objectArgument (message);
		// The test against Point's class record must come before the cast; an object of another
		// class counts as outside.
		bool inside = other && other->canCast (Point::classRecord) && contains (static_cast<Point*> (other)->get ());
		result = ::Variant (int32_t (inside ? 1 : 0));
		return true;
	}
	if (id == "clone")
	{
		// The local pointer lets go of the new Rect at the end of this block, so the result must
		// hold a reference of its own by then.
		AutoPtr<Rect> copy (new Rect (value));
		result = ::Variant (copy->asUnknown (), true);
		return true;
	}
	return Object::invokeMethod (result, message);
}

//------------------------------------------------------------------------------------------------
// MouseEvent

MouseEvent::~MouseEvent ()
{
	if (location)
		location->release ();
}

Object* MouseEvent::clone () const
{
	// The copy shares the Point instead of getting a second one. Each event releases its location
	// when destroyed, which is why the extra retain is needed here.
	auto* copy = new MouseEvent (event);
	copy->location = location;
	if (location)
		location->retain ();
	return copy;
}

bool MouseEvent::getProperty (::Variant& result, const CString& name)
{
	if (name == "mouseLoc")
	{
		// One Point serves repeated reads: it is set to the event's position again each time,
		// which also undoes changes a script made to it. An earlier result therefore refers to the
		// same object as a later one.
		if (location)
			location->set (event.where);
		else
			location = new Point (event.where);
		result = ::Variant (location->asUnknown (), true);
		return true;
	}
	if (name == "modifier")
	{
		result = ::Variant (int64_t (event.keys & ::MouseEvent::kModifierMask));
		return true;
	}
	return Object::getProperty (result, name);
}

} // namespace Boxed
