/*
 * Wraps a plain file type as an object, so that it can be put into attribute lists, cloned,
 * compared and stored. save leaves out empty texts and zero codes, and load reads a missing key as
 * just that, so a value comes back the same. assign fills it from a script's object or from a
 * text.
 */
#include "storage/BoxedFileType.h"
#include "storage/Attributes.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"

DEFINE_CLASS_PERSISTENT (Boxed::FileType, Object, "Boxed::FileType", "FileType");

namespace {

// It only carries data, so archives may make it from a typed object.
const bool recordCompleted = [] {
	// Runs as a static initialiser. Those of one file run in the order they are written, so this
	// must stay below the macro that defines the class.
	Boxed::FileType::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	return true;
}();

void saveText (Attributes& list, const char* key, const String& text)
{
	// An empty text is left out; loadText gives the empty text for a missing key.
	if (!text.isEmpty ())
		list.setAttribute (key, Variant (text.getObject (), true));
}

String loadText (Attributes& list, const char* key)
{
	String text;
	list.getString (key, text);
	return text;
}

uint32_t loadCode (Attributes& list, const char* key)
{
	Variant value;
	if (!list.getAttribute (value, key))
		return 0;
	if (value.isInt ())
		return static_cast<uint32_t> (value.getInt ());
	// A number may come back as a float. It goes through int64_t because casting a negative float
	// straight to an unsigned type is undefined.
	if (value.isFloat ())
		return static_cast<uint32_t> (static_cast<int64_t> (value.getFloat ()));
	return 0;
}

/** A scripting property as text; the empty text when the object does not answer it. */
String propertyText (IObject& object, const char* name)
{
	Variant value;
	String text;
	if (object.getProperty (value, name))
		value.toString (text);
	return text;
}

} // namespace

namespace Boxed {

FileType::FileType (const ::FileType& value)
: value (value)
{}

// An object is read through its properties, so its class does not matter, and a property it lacks
// becomes empty. A text is taken as the extension alone, and any other value clears the extension;
// both leave the description and the MIME type as they were. The Mac codes are not touched in any
// case.
void FileType::assign (const Variant& source)
{
	IObject* object = nullptr;
	if (source.isObject () && source.getObject () &&
	    source.getObject ()->queryInterface (IObject::kIID, reinterpret_cast<void**> (&object)) == kResultOk && object)
	{
		value.setDescription (propertyText (*object, "description"));
		value.setExtension (propertyText (*object, "extension"));
		// The property is all lowercase, unlike the "mimeType" key that save and load use.
		value.setMimeType (propertyText (*object, "mimetype"));
		// Gives back the reference that queryInterface added.
		object->release ();
	}
	else if (source.isString ())
		value.setExtension (String (source.getStringObject ()));
	else
		value.setExtension (String ());
}

Object* FileType::clone () const
{
	return new FileType (value);
}

bool FileType::equals (const Object& other) const
{
	if (other.canCast (classRecord))
		return value == static_cast<const FileType&> (other).value;
	return Object::equals (other);
}

bool FileType::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	saveText (list, "description", value.getDescription ());
	saveText (list, "extension", value.getExtension ());
	saveText (list, "mimeType", value.getMimeType ());
	// Widened to 64 bits so that codes from 0x80000000 up are stored as positive numbers; loadCode
	// cuts them back to 32 bits.
	if (value.getMacType () != 0)
		list.setAttribute ("macType", Variant (int64_t (value.getMacType ())));
	if (value.getMacCreator () != 0)
		list.setAttribute ("macCreator", Variant (int64_t (value.getMacCreator ())));
	return true;
}

bool FileType::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	value.setDescription (loadText (list, "description"));
	value.setExtension (loadText (list, "extension"));
	value.setMimeType (loadText (list, "mimeType"));
	value.setMacType (loadCode (list, "macType"));
	value.setMacCreator (loadCode (list, "macCreator"));
	return true;
}

bool FileType::toString (String& text, int flags) const
{
	// Only the description is given, and the answer is true even when it is empty.
	text = value.getDescription ();
	return true;
}

int FileType::getHashCode (int size) const
{
	// Guards the remainder below against a division by zero.
	if (size <= 0)
		return 0;
	// The mask clears the top bit, so the result lies between 0 and size - 1: a hash of 0x80000005
	// with size 10 gives 5. Only the extension is hashed, so types that share one fall into the
	// same bucket.
	return static_cast<int> ((value.getExtension ().getHashCode () & 0x7FFFFFFFu) % uint32_t (size));
}

} // namespace Boxed
