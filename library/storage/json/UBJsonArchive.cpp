/*
 * Swaps JSON text for binary UBJSON by overriding the writer and parser hooks of JsonArchive,
 * whose reading, writing and handling of typed objects run unchanged on top of them.
 */
#include "storage/UBJsonArchive.h"

#include "text/json/JsonExports.h"

const CString UBJsonArchive::kMimeType ("application/ubjson");

UBJsonArchive::UBJsonArchive (IStream* stream, Object* context, const char* type)
: JsonArchive (stream, context, type)
{}

IAttributeHandler* UBJsonArchive::createWriter ()
{
	return UBJsonWrite (getStream (), (flags & kDoublePrecision) ? 2 : 0);
}

tresult UBJsonArchive::parse (IAttributeHandler& handler)
{
	return UBJsonParse (getStream (), &handler);
}

const FileType& UBJsonArchive::getFileType ()
{
	return FileType::getFileType (FileType::kUBJson);
}
