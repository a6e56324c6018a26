#pragma once
// One file request to a device while it runs: the request goes out as an FR
// event, the data flows in 4096-byte blocks through the file transfer
// manager, and the operation ends completed (2) only when the transfer
// itself completed, the last block had status 0 and the callback took it;
// any failure, abort, time-out or refused block ends it failed (3).
// FileRequestClient issues the requests of one connection.

#include "client/FileTransferCallback.h"

#include "core/object/AsyncOperation.h"
#include "core/values/String.h"
#include "devicenet/IFileTransferManager.h"
#include "devicenet/INetworkManager.h"

#include <cstdint>
#include <memory>

struct IProgressSink;
struct IStream;
struct IUrl;

class FileRequestOperation: public AsyncOperation
{
public:
	DECLARE_CLASS (FileRequestOperation, AsyncOperation)

	/** Four-character verbs, first letter in the highest byte. */
	enum Verb : uint32_t
	{
		kList = 0x4C697374,
		kRetrieve = 0x52657472,
		kRetrieveCompressed = 0x5A527472,
		kStore = 0x53746F72,
		kStoreCompressed = 0x5A537472,
		kDelete = 0x44656C65,
		kRename = 0x52656E61
	};

	/** With a stream: attachStream. */
	FileRequestOperation (bool receive, IStream* stream, IFileTransferManager& transfers);
	~FileRequestOperation () override;

	/** Receiving: a write callback over the stream; sending: a read callback
	    with the stream's size as total (0 when it cannot seek). The result
	    is the stream. */
	void attachStream (IStream* stream);

	virtual bool fillBlock (FileDataEvent& record);
	virtual bool onBlock (const FileDataEvent& record);
	/** The manager dropped the transfer: completed or failed. */
	virtual void onTransferEnd ();

	/** While started, the transfer is canceled (an abort goes out). */
	void cancel () override;
	/** Drops the callback with the stream, and the result. */
	void clearResult () override;

	/** Marks the operation started and holds it for the transfer. */
	void start ();
	/** Ends the operation failed before anything was sent. */
	void refuse () { setState (kFailed); }

	IFileTransferHandler* getHandler () { return &handler; }
	/** Progress of the transfer goes there while set (no reference kept). */
	void setProgress (IProgressSink* sink) { progress = sink; }
	void setText (const String& newText) { text = newText; }
	/** Ends what the received data passes through (inflating, converting)
	    when the transfer ended well; false fails the operation. */
	struct Finisher
	{
		virtual ~Finisher () = default;
		virtual bool finish () = 0;
	};
	void setFinisher (std::unique_ptr<Finisher> newFinisher) { finisher = std::move (newFinisher); }
	FileTransferOutcome getOutcome () const { return outcome; }
	bool isReceiving () const { return receive; }

	static bool setRate (IUnknown* operation, int32_t bytesPerSecond);
	static bool setText (IUnknown* operation, const String& text);

private:
	class Handler: public IFileTransferHandler
	{
	public:
		explicit Handler (FileRequestOperation& owner)
		: owner (owner)
		{}
		bool fillBlock (FileDataEvent& record) override { return owner.fillBlock (record); }
		bool onBlock (const FileDataEvent& record, double) override { return owner.onBlock (record); }
		void onTransferOutcome (FileTransferOutcome result) override { owner.outcome = result; }
		void release () override { owner.onTransferEnd (); }

	private:
		FileRequestOperation& owner;
	};

	Handler handler {*this};
	IFileTransferManager& transfers;
	bool receive;
	uint16_t lastStatus = FileDataEvent::kFailed;
	bool lastResult = false;
	String text;
	std::unique_ptr<FileTransferCallback> callback;
	bool sizeNotified = false;
	bool transferHeld = false;
	FileTransferOutcome outcome = FileTransferOutcome::kFailed;
	IProgressSink* progress = nullptr;
	std::unique_ptr<Finisher> finisher;

	void reportProgress (const FileDataEvent& record);
};

class FileRequestClient
{
public:
	/** Longest device path or argument, in bytes of UTF-8; longer ones are refused. */
	static constexpr int kMaxText = 255;
	/** Conversions of retrieve and store; any other value converts nothing. */
	enum Conversion : int32_t
	{
		kJsonToUBJson = 1,
		kUBJsonToJson = 2
	};

	/** Requests go out from endpointId; the process's managers where left null. */
	explicit FileRequestClient (uint32_t endpointId, INetworkManager* network = nullptr,
	                            IFileTransferManager* transfers = nullptr);

	// Each answers the operation with one reference for the caller, or null.
	/** The listing as the device sends it, in a memory stream (the result). */
	IAsyncOperation* list (IUrl& url);
	IAsyncOperation* remove (IUrl& url);
	/** The new name goes as the request's argument. */
	IAsyncOperation* rename (IUrl& url, const String& newName);
	/** Into the stream; compressed: the device sends zlib, inflated here.
	    Converted (1: JSON text to UBJSON, 2: the other way) when the
	    transfer ends well; a zlib stream that does not end, or a document
	    that does not convert, fails the operation. Null when no inflater
	    can be made. */
	IAsyncOperation* retrieve (IStream* stream, IUrl& url, bool compressed, int32_t conversion);
	/** From the stream, converted first (1, 2; null when the source does not
	    convert); compressed: deflated on the way (total 0). */
	IAsyncOperation* store (IStream* stream, IUrl& url, bool compressed, int32_t conversion);

	/** Fills the FR record for the verb; false when the path or the argument is too long. */
	bool makeRequest (FileRequestEvent& record, uint32_t verb, IUrl& url) const;

private:
	uint32_t endpointId;
	INetworkManager& network;
	IFileTransferManager& transfers;

	IAsyncOperation* issue (uint32_t verb, IUrl& url, bool receive, IStream* stream,
	                        std::unique_ptr<FileRequestOperation::Finisher> finisher = nullptr);
};
