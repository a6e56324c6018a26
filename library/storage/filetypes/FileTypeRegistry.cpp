/*
 * Keeps the process-wide list of file types: the built-in ones, entered by the constructor, and
 * those added while the program runs. Lookups by id find built-in types only, lookups by extension
 * find both kinds. One mutex guards the list, and since entries are never changed or removed, a
 * result can be used after the lock is released.
 */
#include "storage/FileTypeRegistry.h"

#include <deque>
#include <mutex>

namespace {

constexpr uint32_t fourCC (const char (&code)[5])
{
	// The first character lands in the highest byte: "TEXT" becomes 0x54455854. Going through
	// uint8_t keeps a character above 127 from being sign-extended over the other bytes.
	return uint32_t (uint8_t (code[0])) << 24 | uint32_t (uint8_t (code[1])) << 16 | uint32_t (uint8_t (code[2])) << 8 |
	       uint32_t (uint8_t (code[3]));
}

class ProcessFileTypeRegistry: public FileTypeRegistry
{
public:
	ProcessFileTypeRegistry ()
	{
		addBuiltIn (FileType::kXml, FileType ("XML File", "xml", "text/xml", fourCC ("TEXT")));
		addBuiltIn (FileType::kHtml, FileType ("HTML File", "html", "text/html", fourCC ("TEXT")));
		addBuiltIn (FileType::kRtf, FileType ("Rich Text File", "rtf", "text/rtf", fourCC ("TEXT")));
		addBuiltIn (FileType::kJson, FileType ("JSON File", "json", "application/json"));
		addBuiltIn (FileType::kUBJson, FileType ("UBJSON File", "ubj", "application/ubjson"));
	}

	const FileType& getFileType (int32_t id) const override
	{
		std::lock_guard<std::mutex> lock (mutex);
		// Added types share the id -1, which identifies none of them, so asking for -1 gives the
		// empty type.
		for (const Entry& entry : types)
			if (entry.id == id && entry.id != kApplicationType)
				return entry.type;
		return empty;
	}

	const FileType* findByExtension (const String& extension) const override
	{
		if (extension.isEmpty ())
			return nullptr;
		std::lock_guard<std::mutex> lock (mutex);
		for (const Entry& entry : types)
			if (entry.type.getExtension ().compare (extension, false) == 0)
				return &entry.type;
		return nullptr;
	}

	bool registerFileType (const FileType& type) override
	{
		// findByExtension() locks the mutex itself, and std::mutex is not recursive, so calling it
		// with the lock below already held would deadlock.
		if (type.getExtension ().isEmpty () || findByExtension (type.getExtension ()))
			return false;
		std::lock_guard<std::mutex> lock (mutex);
		types.push_back ({kApplicationType, type});
		return true;
	}

private:
	static constexpr int32_t kApplicationType = -1;

	struct Entry
	{
		int32_t id;
		FileType type;
	};

	// A deque keeps every entry in place, so the references handed out stay valid.
	std::deque<Entry> types;
	FileType empty;
	mutable std::mutex mutex;

	// Takes no lock because only the constructor calls it, before another thread can reach the
	// registry.
	void addBuiltIn (int32_t id, const FileType& type) { types.push_back ({id, type}); }
};

} // namespace

FileTypeRegistry& getFileTypeRegistry ()
{
	static ProcessFileTypeRegistry registry;
	return registry;
}
