#pragma once
// A text parameter. Only string values are taken; a copy starts empty.

#include "core/values/String.h"
#include "params/Parameter.h"

class StringParam: public Parameter
{
public:
	DECLARE_CLASS (StringParam, Parameter)

	static constexpr UID kClassUID {0xAF7656DC, 0xDD3E, 0x47B7, 0xA7, 0x63, 0x74, 0x6E, 0x1B, 0xC2, 0xC7, 0xB3};

	explicit StringParam (const CString& name = CString ());
	/** The Parameter part only: text and default start empty. */
	StringParam (const StringParam& other);
	Object* clone () const override { return new StringParam (*this); }

	int32_t getType () const override { return kString; }
	/** The text, held by the Variant. */
	Variant getValue () const override;
	/** Ignores anything but a string. */
	void setValue (const Variant& value, bool update) override;
	/** What getMin answers. */
	Variant getMax () const override;
	Variant getDefault () const override;
	/** The value's text form, whatever its kind. */
	void setDefault (const Variant& value) override;
	using Parameter::toString;
	/** The stored text, whatever value is passed. */
	void toString (String& text, const Variant& value) const override;
	/** Compares case-sensitively and assigns by the policy. */
	void fromString (const String& text, bool update) override;

private:
	String text;
	String defaultText;
};
