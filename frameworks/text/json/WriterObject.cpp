#include "json/WriterObject.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

namespace Core {
namespace Text {
namespace Json {

tresult WriterObject::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IAttributeHandler)
	return RefCounted::queryInterface (iid, object);
}

bool WriterObject::startObject (const String& name)
{
	writer->startObject (MutableCString (name, TextEncoding::kUTF8).str (), 0);
	return true;
}

bool WriterObject::endObject (const String& name)
{
	writer->endObject (MutableCString (name, TextEncoding::kUTF8).str (), 0);
	return true;
}

bool WriterObject::startArray (const String& name)
{
	writer->startArray (MutableCString (name, TextEncoding::kUTF8).str (), 0);
	return true;
}

bool WriterObject::endArray (const String& name)
{
	writer->endArray (MutableCString (name, TextEncoding::kUTF8).str (), 0);
	return true;
}

bool WriterObject::setValue (const String& name, const Variant& value)
{
	return setValue (MutableCString (name, TextEncoding::kUTF8).str (), value);
}

bool WriterObject::setValue (const char* name, const Variant& value)
{
	if (name == nullptr)
		name = "";
	switch (value.getType ())
	{
	case Variant::kInt:
		writer->setInt (name, value.getInt (), 0);
		break;
	case Variant::kFloat:
		writer->setFloat (name, value.getFloat (), 0);
		break;
	case Variant::kString:
		writer->setString (name, MutableCString (String (value.getStringObject ()), TextEncoding::kUTF8).str (), 0);
		break;
	default:
		writer->setNull (name, 0);
		break;
	}
	return true;
}

JsonWriterObject::JsonWriterObject (IStream* stream, int32_t flags)
: WriterObject (stream),
  jsonWriter (&adapter)
{
	jsonWriter.setCompact ((flags & 1) != 0);
	writer = &jsonWriter;
}

JsonWriterObject::~JsonWriterObject ()
{
	jsonWriter.flush ();
	adapter.releaseStream ();
}

BinaryWriterObject::BinaryWriterObject (IStream* stream, int32_t flags)
: WriterObject (stream),
  binaryWriter (stream, (flags & 2) != 0)
{
	writer = &binaryWriter;
}

} // namespace Json
} // namespace Text
} // namespace Core
