/*
 * Entry points that connect a caller's stream and handler to the JSON and UBJSON readers, or
 * return a new writer object for a stream, null when the stream is null or memory is short.
 */
#include "text/json/JsonExports.h"
#include "json/BinaryReader.h"
#include "json/JsonReader.h"
#include "json/ReadAdapter.h"
#include "json/WriterObject.h"

#include <new>

using namespace Core::Text::Json;

tresult JsonParse (IStream* stream, IAttributeHandler* handler)
{
	if (stream == nullptr || handler == nullptr)
		return kResultFailed;
	Core::IO::StreamAdapter adapter (stream);
	ReadAdapter events (handler);
	// The one ReadAdapter takes the events, the error reports and, as units handler, the string
	// values, which the reader then writes as UTF-16 straight into its room.
	Reader reader (adapter, events, &events, &events);
	return reader.parse () ? kResultOk : kResultFailed;
}

IAttributeHandler* JsonStringify (IStream* stream, int32_t flags)
{
	if (stream == nullptr)
		return nullptr;
	return new (std::nothrow) JsonWriterObject (stream, flags);
}

tresult UBJsonParse (IStream* stream, IAttributeHandler* handler)
{
	if (stream == nullptr || handler == nullptr)
		return kResultFailed;
	AutoPtr<IStream> held = AutoPtr<IStream>::shared (stream); // for the call
	ReadAdapter events (handler);
	BinaryReader reader (stream, events, &events);
	return reader.parse () ? kResultOk : kResultFailed;
}

IAttributeHandler* UBJsonWrite (IStream* stream, int32_t flags)
{
	if (stream == nullptr)
		return nullptr;
	return new (std::nothrow) BinaryWriterObject (stream, flags);
}
