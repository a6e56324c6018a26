#pragma once
// Boxed values: a UID, a Variant, a String, a date-time or a formatter
// wrapped in an Object, so that they travel inside Variants, containers,
// scripts and archives.

#include "core/object/Object.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "storage/DateTime.h"
#include "storage/IFormatter.h"

struct IBoxedUID: IUnknown
{
	virtual void setUID (UIDRef uid) = 0;
	virtual void getUID (UID& uid) const = 0;

	static constexpr UID kIID {0xCE2D68EA, 0x63F6, 0x4587, 0xA6, 0x80, 0x5F, 0x9E, 0xBA, 0x2E, 0xF0, 0xB4};

protected:
	~IBoxedUID () = default;
};

struct IBoxedVariant: IUnknown
{
	virtual void setVariant (const ::Variant& value) = 0;
	virtual void getVariant (::Variant& value) const = 0;

	static constexpr UID kIID {0xBC561730, 0x096D, 0x4FB9, 0xB6, 0xC1, 0xF1, 0x52, 0xA9, 0x8E, 0xEE, 0x7C};

protected:
	~IBoxedVariant () = default;
};

namespace Boxed {

class UID: public Object,
		   public IBoxedUID
{
	DECLARE_CLASS (UID, Object)

public:
	explicit UID (UIDRef value = ::UID ())
	: value (value)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void setUID (UIDRef uid) override { value = uid; }
	void getUID (::UID& uid) const override { uid = value; }
	UIDRef get () const { return value; }

	Object* clone () const override { return new UID (value); }
	bool equals (const Object& other) const override;
	/** The braced text in the attribute "uid". */
	bool save (const Storage& storage) const override;
	/** False, and the value kept, when "uid" is not braced UID text. */
	bool load (const Storage& storage) override;
	bool toString (::String& text, int flags = 0) const override;
	int getHashCode (int size) const override;
	bool invokeMethod (::Variant& result, IMessage& message) override;

	/** A string in braced form, or an object answering IBoxedUID; else the null id. */
	static ::UID fromVariant (const ::Variant& value);

private:
	::UID value;
};

class Variant: public Object,
			   public IBoxedVariant
{
	DECLARE_CLASS (Variant, Object)

public:
	explicit Variant (const ::Variant& value = ::Variant (int64_t (0)))
	: value (value)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void setVariant (const ::Variant& newValue) override { value = newValue; }
	void getVariant (::Variant& out) const override { out = value; }
	const ::Variant& get () const { return value; }

	Object* clone () const override { return new Variant (value); }
	bool equals (const Object& other) const override;
	int compare (const Object& other) const override;
	bool toString (::String& text, int flags = 0) const override;

protected:
	::Variant value;
};

/** A boxed variant with a name, which is its text form. Its clone is a
    plain boxed variant without the name. */
class NamedVariant: public Variant
{
public:
	NamedVariant (const ::Variant& value, const ::String& name)
	: Variant (value),
	  name (name)
	{}
	const ::String& getName () const { return name; }
	bool toString (::String& text, int flags = 0) const override;

private:
	::String name;
};

class String: public Object
{
	DECLARE_CLASS (String, Object)

public:
	explicit String (const ::String& value = ::String ())
	: value (value)
	{}

	const ::String& get () const { return value; }
	void set (const ::String& text) { value = text; }

	Object* clone () const override { return new String (value); }
	/** Case-sensitive, against a boxed string or the text of a boxed variant. */
	bool equals (const Object& other) const override;
	int compare (const Object& other) const override;
	bool save (const Storage& storage) const override;
	bool load (const Storage& storage) override;
	bool toString (::String& text, int flags = 0) const override;
	int getHashCode (int size) const override;

private:
	::String value;
};

class DateTime: public Object,
				public IDateTime
{
	DECLARE_CLASS (DateTime, Object)

public:
	explicit DateTime (const ::DateTime& value = ::DateTime {1900, 1, 1, 0, 0, 0, 0})
	: value (value)
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	void setDateTime (const ::DateTime& newValue) override { value = newValue; }
	void getDateTime (::DateTime& out) const override { out = value; }
	const ::DateTime& get () const { return value; }

	/** An ordering key in seconds in which every month has 31 days; ms do not count. */
	static int64_t keyOf (const ::DateTime& value);

	Object* clone () const override { return new DateTime (value); }
	bool equals (const Object& other) const override;
	int compare (const Object& other) const override;
	bool save (const Storage& storage) const override;
	bool load (const Storage& storage) override;
	bool getProperty (::Variant& result, const CString& name) override;
	bool setProperty (const CString& name, const ::Variant& newValue) override;
	bool invokeMethod (::Variant& result, IMessage& message) override;

private:
	::DateTime value;
};

/** An IFormatter for scripts: "print" and "scan" through the inner formatter. */
class Formatter: public Object,
				 public IFormatter
{
	DECLARE_CLASS (Formatter, Object)

public:
	/** Retains the inner formatter. */
	explicit Formatter (IFormatter* inner = nullptr)
	: inner (AutoPtr<IFormatter>::shared (inner))
	{}

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	bool isNormalized () const override { return inner && inner->isNormalized (); }
	bool print (::String& text, const ::Variant& value) const override { return inner && inner->print (text, value); }
	bool scan (::Variant& value, const ::String& text) const override { return inner && inner->scan (value, text); }
	const char* getName () const override { return inner ? inner->getName () : nullptr; }

	Object* clone () const override { return new Formatter (inner); }
	bool invokeMethod (::Variant& result, IMessage& message) override;

private:
	AutoPtr<IFormatter> inner;
};

} // namespace Boxed
