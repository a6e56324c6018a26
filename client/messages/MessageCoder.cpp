#include "client/MessageCoder.h"

#include "platform/system/ThreadLocalSlots.h"
#include "text/streams/DataTransformers.h"

#include <utility>

namespace {

/** Level 0.5 of the compressing transformer: zlib level 5. */
constexpr float kCompressionLevel = 0.5f;
/** Compressed input handed to the inflater at once: small enough that one
    step cannot expand far beyond the limit. */
constexpr uint32_t kExpandStep = 4096;

/** Counts what reaches the target and refuses more than the limit. */
class LimitedTarget: public RefCounted,
					 public IStream
{
public:
	LimitedTarget (IStream& target, uint32_t limit)
	: target (target),
	  left (limit)
	{}

	bool overflow = false;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void*, int32_t) override { return -1; }
	int32_t write (const void* buffer, int32_t size) override
	{
		if (size < 0 || uint32_t (size) > left)
		{
			overflow = true;
			return -1;
		}
		left -= uint32_t (size);
		return target.write (buffer, size);
	}
	int64_t tell () override { return target.tell (); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

private:
	IStream& target;
	uint32_t left;
};

IFlushableStream* flushableOf (IStream* stream)
{
	void* flushable = nullptr;
	if (stream && stream->queryInterface (IFlushableStream::kIID, &flushable) == kResultOk && flushable)
	{
		// The stream keeps the reference that the coder holds.
		static_cast<IFlushableStream*> (flushable)->release ();
		return static_cast<IFlushableStream*> (flushable);
	}
	return nullptr;
}

} // namespace

MessageCoder::MessageCoder ()
: inflater (CreateDataTransformer (DataTransformerClass::kZlib, IDataTransformer::kDecode)),
  deflater (CreateDataTransformer (DataTransformerClass::kZlib, IDataTransformer::kEncode))
{
	if (deflater)
	{
		void* level = nullptr;
		if (deflater->queryInterface (ICompressionLevel::kIID, &level) == kResultOk && level)
		{
			static_cast<ICompressionLevel*> (level)->setLevel (kCompressionLevel);
			static_cast<ICompressionLevel*> (level)->release ();
		}
	}
	expanding = AutoPtr<IStream> (inflater ? CreateTransformStream (nullptr, inflater, true) : nullptr);
	compressing = AutoPtr<IStream> (deflater ? CreateTransformStream (nullptr, deflater, true) : nullptr);
}

MessageCoder::~MessageCoder ()
{
	// Released in the reverse order of making.
	keptBuffer = nullptr;
	compressing = nullptr;
	expanding = nullptr;
	deflater = nullptr;
	inflater = nullptr;
}

namespace {

/** The slot of the threads' coders: made at load, before any thread encodes;
    a thread's coder goes when the thread ends. */
struct CoderSlot
{
	ThreadLocalSlot slot = 0;
	bool made = false;

	CoderSlot ()
	{
		made = CreateThreadLocalSlot (slot, [] (void* data) { delete static_cast<MessageCoder*> (data); });
	}
	~CoderSlot ()
	{
		if (made)
		{
			// The main thread's coder goes with the slot.
			delete static_cast<MessageCoder*> (GetThreadLocalData (slot));
			SetThreadLocalData (slot, nullptr);
			DestroyThreadLocalSlot (slot);
		}
	}
} coderSlot;

} // namespace

MessageCoder& MessageCoder::forThisThread ()
{
	auto* coder = coderSlot.made ? static_cast<MessageCoder*> (GetThreadLocalData (coderSlot.slot)) : nullptr;
	if (coder == nullptr)
	{
		coder = new MessageCoder;
		if (!coderSlot.made || !SetThreadLocalData (coderSlot.slot, coder))
		{
			// Without a slot the coder lives as long as the thread's own storage.
			thread_local MessageCoder fallback;
			delete coder;
			return fallback;
		}
	}
	return *coder;
}

void MessageCoder::compress (IStream& target, const void* data, uint32_t length)
{
	IFlushableStream* stream = flushableOf (compressing);
	if (stream == nullptr)
		return;
	stream->setTargetStream (&target);
	if (length > 0)
		stream->write (data, int32_t (length));
	stream->flush ();
	deflater->reset ();
	stream->setTargetStream (nullptr);
}

bool MessageCoder::expand (IStream& target, const void* data, uint32_t length, uint32_t limit)
{
	IFlushableStream* stream = flushableOf (expanding);
	if (stream == nullptr)
		return false;
	AutoPtr<LimitedTarget> limited (new LimitedTarget (target, limit));
	stream->setTargetStream (limited);
	const auto* bytes = static_cast<const uint8_t*> (data);
	for (uint32_t offset = 0; offset < length && !limited->overflow;)
	{
		uint32_t step = length - offset < kExpandStep ? length - offset : kExpandStep;
		if (stream->write (bytes + offset, int32_t (step)) != int32_t (step))
			break;
		offset += step;
	}
	if (!limited->overflow)
		stream->flush ();
	inflater->reset ();
	stream->setTargetStream (nullptr);
	return !limited->overflow;
}

AutoPtr<Core::IO::MemoryStreamObject> MessageCoder::takeBuffer ()
{
	if (keptBuffer)
		return std::move (keptBuffer);
	return AutoPtr<Core::IO::MemoryStreamObject> (
		new Core::IO::MemoryStreamObject (Core::IO::MemoryStream::kDefaultGrowthStep));
}

void MessageCoder::keepBuffer (AutoPtr<Core::IO::MemoryStreamObject> buffer)
{
	if (!buffer || buffer->getStream ().getBuffer ().getSize () > kKeptBufferLimit)
		return;
	buffer->getStream ().setSize (0);
	buffer->getStream ().seek (0, IStream::kSeekSet);
	keptBuffer = std::move (buffer);
}
