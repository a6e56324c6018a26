/*
 * Collects written bytes in memory and, on flush, converts them between JSON and UBJSON into a
 * target stream. Reading, writing and seeking work on the memory content alone; nothing reaches
 * the target before flush or the destructor. The conversion goes through an attribute tree, read
 * by one archive and written by the other, and can also be used alone through the static convert
 * methods.
 */
#include "storage/JsonTranscodeStream.h"
#include "storage/Attributes.h"
#include "storage/UBJsonArchive.h"

using Core::IO::MemoryStreamObject;

JsonTranscodeStream::JsonTranscodeStream (bool toUBJson)
: content (new MemoryStreamObject),
  toUBJson (toUBJson)
{}

JsonTranscodeStream::~JsonTranscodeStream ()
{
	if (target)
		flush ();
}

IFlushableStream* JsonTranscodeStream::create (bool toUBJson)
{
	return new JsonTranscodeStream (toUBJson);
}

tresult JsonTranscodeStream::queryInterface (UIDRef iid, void** object)
{
	// IStream is a base of IFlushableStream and is answered by hand, with a reference for the
	// caller.
	QUERY_INTERFACE (IFlushableStream)
	if (iid == IStream::kIID)
	{
		*object = static_cast<IStream*> (static_cast<IFlushableStream*> (this));
		retain ();
		return kResultOk;
	}
	return RefCounted::queryInterface (iid, object);
}

int32_t JsonTranscodeStream::read (void* buffer, int32_t size)
{
	return content->read (buffer, size);
}

int32_t JsonTranscodeStream::write (const void* buffer, int32_t size)
{
	return content->write (buffer, size);
}

int64_t JsonTranscodeStream::tell ()
{
	return content->tell ();
}

int64_t JsonTranscodeStream::seek (int64_t position, int32_t mode)
{
	return content->seek (position, mode);
}

void JsonTranscodeStream::setTargetStream (IStream* stream)
{
	// This reference is held until flush gives it up; with a null stream flush has nothing to do.
	if (stream)
		stream->retain ();
	target = stream;
}

void JsonTranscodeStream::flush ()
{
	if (!target)
		return;
	// The target is forgotten first, so a second flush, even one the target
	// causes, finds nothing to do.
	AutoPtr<IStream> out (target.detach ());
	convert (*content, *out, toUBJson);
	IFlushableStream* chained = nullptr;
	// A target that is itself flushable, such as another transcoder, can pass its data on now that
	// the conversion is over.
	if (out->queryInterface (IFlushableStream::kIID, reinterpret_cast<void**> (&chained)) == kResultOk && chained)
	{
		chained->flush ();
		chained->release ();
	}
}

bool JsonTranscodeStream::convert (IStream& source, IStream& target, bool toUBJson)
{
	// Writing to the source leaves its position behind the data, so reading has to start over at
	// 0.
	source.seek (0, IStream::kSeekSet);
	AutoPtr<Attributes> tree (new Attributes);
	bool read = toUBJson ? JsonArchive (&source).readAttributes ("", *tree)
	                     : UBJsonArchive (&source).readAttributes ("", *tree);
	if (!read)
		return false;
	if (toUBJson)
		UBJsonArchive (&target).writeAttributes ("", *tree);
	else
		JsonArchive (&target).writeAttributes ("", *tree);
	target.seek (0, IStream::kSeekSet);
	return true;
}

IStream* JsonTranscodeStream::convert (IStream& source, bool toUBJson)
{
	AutoPtr<MemoryStreamObject> result (new MemoryStreamObject);
	// On failure the smart pointer frees the stream; otherwise detach hands its reference to the
	// caller.
	if (!convert (source, *result, toUBJson))
		return nullptr;
	return static_cast<IStream*> (static_cast<IMemoryStream*> (result.detach ()));
}
