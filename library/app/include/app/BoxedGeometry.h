#pragma once
// Points, rectangles and mouse events as objects, for scripts and skins:
// properties by name, "equals", "pointInside" and "clone", and archiving of
// points and rectangles under the names "Point" and "Rect".

#include "app/MouseHandler.h"

#include "core/object/Object.h"
#include "core/values/Variant.h"
#include "platform/guiapi/GraphicsTypes.h"

namespace Boxed {

class Point: public Object
{
	DECLARE_CLASS (Point, Object)

public:
	explicit Point (::Point value = {})
	: value (value)
	{}

	const ::Point& get () const { return value; }
	void set (::Point point) { value = point; }

	Object* clone () const override { return new Point (value); }
	/** Another point (or subclass) with the same x and y. */
	bool equals (const Object& other) const override;
	/** Integer attributes "x" and "y"; a missing one reads as 0. */
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	bool getProperty (::Variant& result, const CString& name) override;
	/** An integer as it is (saturated to 32 bits), a double truncated
	    toward zero, anything else 0. */
	bool setProperty (const CString& name, const ::Variant& newValue) override;
	bool invokeMethod (::Variant& result, IMessage& message) override;

private:
	::Point value;

	int32_t* fieldOf (const CString& name);
};

class Rect: public Object
{
	DECLARE_CLASS (Rect, Object)

public:
	explicit Rect (const ::Rect& value = {})
	: value (value)
	{}

	const ::Rect& get () const { return value; }
	void set (const ::Rect& rect) { value = rect; }
	/** Left and top edges inside, right and bottom outside. */
	bool contains (::Point point) const;

	Object* clone () const override { return new Rect (value); }
	bool equals (const Object& other) const override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	bool getProperty (::Variant& result, const CString& name) override;
	bool setProperty (const CString& name, const ::Variant& newValue) override;
	bool invokeMethod (::Variant& result, IMessage& message) override;

private:
	::Rect value;

	int32_t* fieldOf (const CString& name);
};

class MouseEvent: public Object
{
	DECLARE_CLASS (MouseEvent, Object)

public:
	explicit MouseEvent (const ::MouseEvent& event = {})
	: event (event)
	{}
	~MouseEvent () override;

	const ::MouseEvent& get () const { return event; }
	/** Another record; the location point stays. */
	void set (const ::MouseEvent& newEvent) { event = newEvent; }

	/** The same record, sharing the location point. */
	Object* clone () const override;
	/** "mouseLoc": one point, updated to the position at every request;
	    "modifier": the keys AND 0x78. */
	bool getProperty (::Variant& result, const CString& name) override;

private:
	::MouseEvent event;
	Point* location = nullptr;
};

} // namespace Boxed
