#include "json/ReadAdapter.h"
#include "core/values/String.h"
#include "core/values/Variant.h"

namespace Core {
namespace Text {
namespace Json {

namespace {

String fromUTF8 (const char* text)
{
	String string;
	if (text && *text)
		string.appendCString (TextEncoding::kUTF8, text);
	return string;
}

} // namespace

bool ReadAdapter::startObject (const char* name, int32_t)
{
	handler->startObject (fromUTF8 (name));
	return true;
}

bool ReadAdapter::endObject (const char* name, int32_t)
{
	handler->endObject (fromUTF8 (name));
	return true;
}

bool ReadAdapter::startArray (const char* name, int32_t)
{
	handler->startArray (fromUTF8 (name));
	return true;
}

bool ReadAdapter::endArray (const char* name, int32_t)
{
	handler->endArray (fromUTF8 (name));
	return true;
}

bool ReadAdapter::setInt (const char* name, int64_t value, int32_t)
{
	handler->setValue (fromUTF8 (name), Variant (value));
	return true;
}

bool ReadAdapter::setFloat (const char* name, double value, int32_t)
{
	handler->setValue (fromUTF8 (name), Variant (value));
	return true;
}

bool ReadAdapter::setBool (const char* name, bool value, int32_t)
{
	handler->setValue (fromUTF8 (name), Variant (int64_t (value ? 1 : 0)));
	return true;
}

bool ReadAdapter::setString (const char* name, const char* text, int32_t)
{
	String string = fromUTF8 (text);
	handler->setValue (fromUTF8 (name), Variant (string.getObject (), true));
	return true;
}

bool ReadAdapter::setNull (const char* name, int32_t)
{
	handler->setValue (fromUTF8 (name), Variant ());
	return true;
}

} // namespace Json
} // namespace Text
} // namespace Core
