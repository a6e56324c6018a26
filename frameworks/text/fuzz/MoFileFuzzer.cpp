// libFuzzer target of the translation table's MO loader: any bytes as a
// seekable file, then lookups of what it may have added.

#include "text/translation/TranslationExports.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <algorithm>
#include <cstring>

namespace {

// A seekable, read-only view of the input. It keeps the pointer and copies nothing, so the bytes
// must outlive it.
class FileStream: public RefCounted,
				  public IStream
{
public:
	FileStream (const uint8_t* data, size_t size)
	: data (data),
	  size (int64_t (size))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IStream)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t count) override
	{
		// A seek may put position past the end; such a read gives 0 here, which keeps the
		// difference below positive.
		if (count <= 0 || position >= size)
			return 0;
		int64_t n = std::min (int64_t (count), size - position);
		std::memcpy (buffer, data + position, size_t (n));
		position += n;
		return int32_t (n);
	}
	int32_t write (const void*, int32_t) override { return -1; }
	int64_t tell () override { return position; }
	bool isSeekable () override { return true; }
	int64_t seek (int64_t offset, int32_t mode) override
	{
		// An unknown mode counts from the start. With size 100, offset -4 from the end moves to
		// 96, while -101 answers -1 and leaves position alone.
		int64_t base = mode == kSeekCur ? position : mode == kSeekEnd ? size : 0;
		if (base + offset < 0)
			return -1;
		position = base + offset;
		return position;
	}

private:
	const uint8_t* data;
	int64_t size;
	int64_t position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	AutoPtr<ITranslationTable> table (CreateTranslationTable ());
	table->addVariable ("APPNAME", "Zelt");
	AutoPtr<FileStream> stream (new FileStream (data, size));
	tresult result = table->loadStrings (stream, nullptr);
	// Refusing the bytes is fine, but any other result code traps, which the fuzzer reports as a
	// crash.
	if (result != kResultOk && result != kResultFailed)
		__builtin_trap ();
	// The lookups also run after a failed load, to read whatever entries it left behind.
	String out;
	table->translate (out, "Dialog", "OK");
	table->translate (out, "", "Hello $APPNAME");
	table->translateString (out, "", "a<b");
	return 0;
}
