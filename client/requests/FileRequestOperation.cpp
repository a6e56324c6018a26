/*
 * Turns file requests to a device (list, delete, rename, retrieve, store) into asynchronous
 * operations run by the transfer manager. FileRequestClient stacks the streams, fills the request
 * record and sends it with the operation's handler. The operation then sees the blocks in
 * fillBlock when sending or onBlock when receiving, and the end in onTransferEnd. The answer and
 * status of the latest block are kept between these calls, because success is decided only at the
 * end. Where a stream takes part, it is also the operation's result.
 */
#include "client/FileRequestOperation.h"

#include "client/DeviceFileUrl.h"

#include "core/object/Message.h"
#include "core/streams/MemoryStreamObject.h"
#include "devicenet/ZQNet.h"
#include "platform/gui/Progress.h"
#include "storage/IUrl.h"
#include "storage/JsonTranscodeStream.h"
#include "text/dictionaries/IStringDictionary.h"
#include "text/streams/DataTransformers.h"
#include "text/streams/IDataTransformer.h"

#include <cstring>

DEFINE_CLASS_ABSTRACT (FileRequestOperation, AsyncOperation, "FileRequestOperation");

namespace {

const CString fileSizeNotifyId ("fileSizeNotify");

constexpr uint32_t kListGrowthStep = 8192;

/** The text as UTF-8 into a field of 256 bytes; false when it holds more than 255 bytes. */
bool copyText (char (&field)[256], const String& text)
{
	// Clearing all 256 bytes leaves a terminator behind the text, which fills at most 255 of them.
	std::memset (field, 0, sizeof (field));
	MutableCString bytes (text, TextEncoding::kUTF8);
	size_t length = bytes.str () ? std::strlen (bytes.str ()) : 0;
	if (length > size_t (FileRequestClient::kMaxText))
		return false;
	if (length)
		std::memcpy (field, bytes.str (), length);
	return true;
}

/** A zlib stream over the stream: inflating while written to, deflating while read from. */
IStream* zlibStream (IStream* stream, bool inflateWrites)
{
	AutoPtr<IDataTransformer> transformer (CreateDataTransformer (DataTransformerClass::kZlib, inflateWrites ? 0 : 1));
	if (!transformer)
		return nullptr;
	return CreateTransformStream (stream, transformer.get (), inflateWrites);
}

} // namespace

// FileRequestOperation ------------------------------------------------------

FileRequestOperation::FileRequestOperation (bool receive, IStream* stream, IFileTransferManager& transfers)
: transfers (transfers),
  receive (receive)
{
	if (stream)
		attachStream (stream);
}

FileRequestOperation::~FileRequestOperation () = default;

void FileRequestOperation::attachStream (IStream* stream)
{
	auto* adapter = new TransferStream (stream);
	if (receive)
		callback = std::make_unique<FileTransferWriteCallback> (adapter);
	else
	{
		uint32_t total = 0;
		// The size is found by seeking to the end and back, so a seekable source is sent from its
		// start wherever it stood before. Sizes beyond 32 bits are capped at 0xFFFFFFFF. A failed
		// seek or a stream that cannot seek gives 0, which reportProgress treats as an unknown
		// total.
		if (stream->isSeekable ())
		{
			int64_t end = stream->seek (0, 2);
			total = end < 0 ? 0 : end > int64_t (0xFFFFFFFFu) ? 0xFFFFFFFFu : uint32_t (end);
			stream->seek (0, 0);
		}
		callback = std::make_unique<FileTransferReadCallback> (adapter, total);
	}
	// The stream becomes the result; this is how the caller of list reaches the memory stream made
	// there.
	setResult (Variant (static_cast<IUnknown*> (stream), true));
}

void FileRequestOperation::start ()
{
	retain (); // held by the transfer until it ends
	transferHeld = true;
	setState (kStarted);
}

bool FileRequestOperation::fillBlock (FileDataEvent& record)
{
	bool answer = callback ? callback->fillBlock (record) : true;
	// Must run before lastStatus is updated, since reportProgress compares the previous block's
	// status with this one's.
	reportProgress (record);
	lastResult = answer;
	lastStatus = record.status;
	return answer;
}

bool FileRequestOperation::onBlock (const FileDataEvent& record)
{
	// Delete and rename have no stream and so no callback; their blocks count as accepted.
	bool answer = callback ? callback->onBlock (record, 0.) : true;
	reportProgress (record);
	lastResult = answer;
	lastStatus = record.status;
	return answer;
}

void FileRequestOperation::onTransferEnd ()
{
	// An operation that has already left kStarted keeps its state, and only the transfer's
	// reference is dropped below.
	if (state == kStarted)
	{
		// The manager's outcome decides as well: a last block that was not
		// confirmed, an abort after it or a time-out is no success.
		bool success = lastResult && lastStatus == FileDataEvent::kLast && outcome == FileTransferOutcome::kCompleted;
		if (success)
		{
			if (callback && callback->getStream ())
			{
				IStream* stream = callback->getStream ()->getStream ();
				// A transform stream (compressed data) hands on what it holds back.
				void* flushable = nullptr;
				if (stream->queryInterface (IFlushableStream::kIID, &flushable) == kResultOk && flushable)
				{
					static_cast<IFlushableStream*> (flushable)->flush ();
					static_cast<IFlushableStream*> (flushable)->release ();
				}
				// Comes after the flush above: with compression, that flush pushes the last
				// inflated bytes into the converter. The other way round, an incomplete document
				// would be converted.
				if (converter)
					converter->flush ();
				// Rewinds, so that the result can be read from its beginning.
				if (stream->isSeekable ())
					callback->getStream ()->seek (0, 0);
			}
			else
				setResult (Variant (int64_t (0)));
			// Set after flushing and rewinding, so that whoever sees kCompleted finds a finished
			// stream.
			setState (kCompleted);
		}
		else
			setState (kFailed);
	}
	// The flag ties this release to the one retain in start, so a second end does not release
	// twice. It comes last because the reference may be the final one, and no member may be
	// touched afterwards.
	if (transferHeld)
	{
		transferHeld = false;
		release ();
	}
}

void FileRequestOperation::cancel ()
{
	// The manager is told only while a transfer is running.
	if (state == kStarted)
		transfers.cancelRequest (&handler);
	AsyncOperation::cancel ();
}

void FileRequestOperation::clearResult ()
{
	// The callback and the base class's result both refer to the stream. Both have to go before
	// FileTransferTask can close its local file.
	callback.reset ();
	AsyncOperation::clearResult ();
}

void FileRequestOperation::reportProgress (const FileDataEvent& record)
{
	if (progress == nullptr)
		return;
	// The total is first known from a block, so the sink hears of it once, with the first block
	// reported, and only if it is an observer too.
	if (!sizeNotified)
	{
		sizeNotified = true;
		void* observer = nullptr;
		if (progress->queryInterface (IObserver::kIID, &observer) == kResultOk && observer)
		{
			Message notice (fileSizeNotifyId, Variant (int64_t (record.totalSize)));
			static_cast<IObserver*> (observer)->notify (asSubject (), notice);
			static_cast<IObserver*> (observer)->release ();
		}
	}
	ProgressState value;
	// Without a total, or once the status is no longer kMore, the progress is shown as unknown.
	// Otherwise it is a fraction: offset 2048 of 8192 gives 0.25.
	if (record.totalSize == 0 || record.status != FileDataEvent::kMore)
	{
		// True on the step from kMore to kLast only, so the text is set once, when the last block
		// comes through.
		if (!text.isEmpty () && lastStatus == FileDataEvent::kMore && record.status == FileDataEvent::kLast)
			progress->setProgressText (text);
		value.value = -1.;
		value.flags = ProgressState::kValueUnknown;
	}
	else
		value.value = double (record.offset) / double (record.totalSize);
	progress->updateProgress (value);
}

bool FileRequestOperation::setRate (IUnknown* operation, int32_t bytesPerSecond)
{
	auto* request = unknownCast<FileRequestOperation> (operation);
	// The manager's 0 means success. An object that is no FileRequestOperation gives false.
	return request && request->transfers.setRate (&request->handler, bytesPerSecond) == 0;
}

bool FileRequestOperation::setText (IUnknown* operation, const String& text)
{
	auto* request = unknownCast<FileRequestOperation> (operation);
	if (request == nullptr)
		return false;
	request->text = text;
	return true;
}

// FileRequestClient ---------------------------------------------------------

FileRequestClient::FileRequestClient (uint32_t endpointId, INetworkManager* network, IFileTransferManager* transfers)
: endpointId (endpointId),
  network (network ? *network : *ZQGetNetworkManager ()),
  transfers (transfers ? *transfers : *ZQGetFileTransferManager ())
{}

bool FileRequestClient::makeRequest (FileRequestEvent& record, uint32_t verb, IUrl& url) const
{
	std::memset (static_cast<void*> (&record), 0, sizeof (record));
	record.type = FileRequestEvent::kType;
	record.size = sizeof (record);
	record.a = endpointId;
	record.b = DeviceFileUrl::serverIdOf (url);
	record.transferId = 0;
	record.verb = verb;
	String argument;
	IStringDictionary& parameters = url.getParameters ();
	// A single parameter without a value, such as the new name in a rename, is sent as the bare
	// key. Anything else goes as the whole parameter string.
	if (parameters.countEntries () == 1 && parameters.getValueAt (0).isEmpty ())
		argument = parameters.getKeyAt (0);
	else
		url.getParameterString (argument);
	// A cut path could name another file: too long is refused, not cut.
	return copyText (record.path, url.getPath ()) && copyText (record.secondPath, argument);
}

// Null for the stream makes a request without data. The operation is returned even when the
// request is refused, so the caller learns of that from the operation and not from a null pointer.
IAsyncOperation* FileRequestClient::issue (uint32_t verb, IUrl& url, bool receive, IStream* stream,
                                           IFlushableStream* converter)
{
	auto* operation = new FileRequestOperation (receive, stream, transfers);
	operation->setConverter (converter);
	FileRequestEvent record;
	if (!makeRequest (record, verb, url))
	{
		// Nothing is sent and start is not called, so no transfer holds a reference.
		operation->refuse ();
		return operation->asOperation ();
	}
	// Has to precede sendRequest: if the transfer ended during that call, onTransferEnd would need
	// the kStarted state and the extra reference to be in place.
	operation->start ();
	transfers.sendRequest (record, operation->getHandler (),
	                       receive ? uint32_t (IFileTransferManager::kReceiving) : 0u);
	return operation->asOperation ();
}

IAsyncOperation* FileRequestClient::list (IUrl& url)
{
	// The listing's size is not known beforehand, so it is collected in a memory stream that
	// grows.
	AutoPtr<Core::IO::MemoryStreamObject> memory (new Core::IO::MemoryStreamObject (kListGrowthStep));
	return issue (FileRequestOperation::kList, url, true, memory.get ());
}

IAsyncOperation* FileRequestClient::remove (IUrl& url)
{
	// No data is expected; after success the result is the number 0.
	return issue (FileRequestOperation::kDelete, url, true, nullptr);
}

IAsyncOperation* FileRequestClient::rename (IUrl& url, const String& newName)
{
	AutoPtr<IUrl> copy;
	IUrl* cloned = nullptr;
	// The new name travels as a parameter, so it is added to a clone and the caller's URL stays as
	// it was. On a URL without parameters it is then the single key that makeRequest sends as
	// secondPath.
	url.cloneUrl (cloned);
	copy = cloned;
	if (!copy)
		return nullptr;
	copy->getParameters ().appendEntry (newName, String ());
	return issue (FileRequestOperation::kRename, *copy, true, nullptr);
}

IAsyncOperation* FileRequestClient::retrieve (IStream* stream, IUrl& url, bool compressed, int32_t conversion)
{
	if (stream == nullptr)
		return nullptr;
	// The chain is built from its far end: the device's bytes go through the inflater if
	// compressed, then the converter if one is wanted, then into the caller's stream.
	AutoPtr<IStream> top = AutoPtr<IStream>::shared (stream);
	AutoPtr<IFlushableStream> converter;
	if (conversion == kJsonToUBJson || conversion == kUBJsonToJson)
	{
		// Collects the device's document and writes its conversion into the
		// caller's stream when the transfer ends well (flush).
		converter = JsonTranscodeStream::create (conversion == kJsonToUBJson);
		if (!converter)
			return nullptr;
		converter->setTargetStream (stream);
		top = AutoPtr<IStream>::shared (converter.get ());
	}
	if (compressed)
	{
		top = zlibStream (top.get (), true);
		if (!top)
			return nullptr;
	}
	return issue (compressed ? FileRequestOperation::kRetrieveCompressed : FileRequestOperation::kRetrieve, url, true,
	              top.get (), converter.get ());
}

IAsyncOperation* FileRequestClient::store (IStream* stream, IUrl& url, bool compressed, int32_t conversion)
{
	if (stream == nullptr)
		return nullptr;
	// Here the bytes are read through the chain, so the conversion comes first and the deflating
	// last. The device receives the compressed form of the converted document.
	AutoPtr<IStream> top = AutoPtr<IStream>::shared (stream);
	if (conversion == kJsonToUBJson || conversion == kUBJsonToJson)
	{
		// The whole source is converted before anything is sent.
		top = JsonTranscodeStream::convert (*stream, conversion == kJsonToUBJson);
		if (!top)
			return nullptr;
	}
	if (compressed)
	{
		top = zlibStream (top.get (), false);
		if (!top)
			return nullptr;
	}
	return issue (compressed ? FileRequestOperation::kStoreCompressed : FileRequestOperation::kStore, url, false,
	              top.get ());
}
