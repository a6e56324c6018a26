#pragma once
// A FileType as a scriptable, storable object; archives store it as "FileType".

#include "core/object/Object.h"
#include "storage/FileType.h"

namespace Boxed {

class FileType: public Object
{
	DECLARE_CLASS (FileType, Object)

public:
	FileType () = default;
	explicit FileType (const ::FileType& value);

	const ::FileType& getValue () const { return value; }
	void setValue (const ::FileType& newValue) { value = newValue; }
	/** A script's value: an object gives its "description", "extension" and
	    "mimetype" properties, a string becomes the extension, anything else
	    empties the extension. */
	void assign (const Variant& source);

	Object* clone () const override;
	bool equals (const Object& other) const override;
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	/** The description. */
	bool toString (String& text, int flags = 0) const override;
	/** The extension's hash with its top bit cleared, modulo the size. */
	int getHashCode (int size) const override;

private:
	::FileType value;
};

} // namespace Boxed
