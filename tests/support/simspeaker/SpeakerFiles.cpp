/*
 * Keeps a speaker's files as byte vectors in a map and answers file requests from it. onRequest
 * takes the mode set for this request, then refuses or fails it, accepts a confirming store
 * itself, or passes it to FileRequestServer, with the open, remove and rename overrides working on
 * the map. Reads and listings are served by an EntryReader from its own copy of the bytes. A store
 * is gathered in an EntryWriter and reaches the map only through commit, when the writer is
 * released. Whatever enters the map goes through putEntry, which checks the firmware set again
 * when one of its files changes.
 */
#include "SpeakerFiles.h"

#include "storage/Md5.h"
#include "SimJson.h"

#include "client/FileTransferCallback.h"
#include "core/streams/MemoryStreamObject.h"

#include <memory>

namespace SimSpeaker {

namespace {

// Spells the four bytes of a verb as text, highest byte first: 0x53746F72 gives "Stor". A byte
// outside printable ASCII becomes "?", so a peer's verb cannot put control characters into the
// log.
std::string verbText (uint32_t verb)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
	{
		char c = char (verb >> shift);
		text += c >= 32 && c < 127 ? c : '?';
	}
	return text;
}

/** Serves the bytes of an entry; fails its first block or asks for an abort after its last on command. */
class EntryReader: public FileTransferReadCallback
{
public:
	// The ids are copied because the reader goes on working after the request has been handled.
	// They are taken crosswise, as an abort travels against the direction of the request.
	EntryReader (const std::vector<uint8_t>& bytes, SpeakerFiles::Mode mode, const FileRequestEvent& request,
	             const SpeakerFiles::AbortRequest& abort)
	: FileTransferReadCallback (makeStream (bytes), uint32_t (bytes.size ())),
	  mode (mode),
	  from (request.b),
	  to (request.a),
	  id (request.transferId),
	  abort (abort)
	{}

	bool fillBlock (FileDataEvent& record) override
	{
		if (mode == SpeakerFiles::Mode::kFail)
		{
			record.offset = 0;
			record.status = FileDataEvent::kFailed;
			return true;
		}
		bool result = FileTransferReadCallback::fillBlock (record);
		// The base class has to fill the block first, since only then does the status show whether
		// it is the last one. The abort is merely requested here; the owner sends it at its next
		// pass.
		if (mode == SpeakerFiles::Mode::kAbort && record.status == FileDataEvent::kLast && abort)
			abort (from, to, id);
		return result;
	}

private:
	SpeakerFiles::Mode mode;
	uint32_t from, to, id;
	SpeakerFiles::AbortRequest abort;

	// Static because it runs while the base class is being constructed, before this object's
	// members exist. The bytes are copied into the memory stream, which matters for compressed
	// data that is passed in as a temporary. The seek returns to the start, as writing leaves the
	// position at the end.
	static TransferStream* makeStream (const std::vector<uint8_t>& bytes)
	{
		AutoPtr<Core::IO::MemoryStreamObject> memory (new Core::IO::MemoryStreamObject);
		if (!bytes.empty ())
			memory->write (bytes.data (), int32_t (bytes.size ()));
		memory->seek (0, 0);
		return new TransferStream (memory);
	}
};

/** Collects a stored file; commits it to the store when the last block came. */
class EntryWriter final: public IFileTransferHandler
{
public:
	EntryWriter (SpeakerFiles& files, const std::string& path, bool compressed, bool abortAfterLast)
	: files (files),
	  path (path),
	  compressed (compressed),
	  abortAfterLast (abortAfterLast)
	{}

	// A writer only receives, so it has no block to offer.
	bool fillBlock (FileDataEvent&) override { return false; }
	bool onBlock (const FileDataEvent& record, double) override
	{
		if (record.status == FileDataEvent::kFailed)
		{
			failed = true;
			return true;
		}
		// The length comes from the peer; capping it at the size of the data array keeps the
		// insert below from reading past the record.
		uint16_t length = record.length <= FileDataEvent::kMaxData ? record.length : FileDataEvent::kMaxData;
		// An entry may reach exactly kMaxEntry, 64 MiB; the block that would exceed it is turned
		// down before anything is copied.
		if (data.size () + length > SpeakerFiles::kMaxEntry)
			return false;
		data.insert (data.end (), record.data, record.data + length);
		if (record.status == FileDataEvent::kLast)
		{
			if (abortAfterLast)
				return false; // the manager cancels the transfer, an abort goes out and nothing is stored
			complete = true;
			// The status events have to go off before this returns, while the manager has not yet
			// confirmed the last block.
			if (files.withholdsConfirmation ())
				files.withholdNow ();
		}
		return true;
	}
	void onTransferOutcome (FileTransferOutcome result) override { outcome = result; }
	// Ends the writer's life: commit is called for failed transfers too, so that they are logged,
	// and the object then deletes itself and must not be touched again. The data counts as
	// complete only if the last block came, no block reported failure and the outcome was
	// kCompleted.
	void release () override
	{
		files.commit (path, complete && !failed && outcome == FileTransferOutcome::kCompleted, compressed, data);
		delete this;
	}

private:
	SpeakerFiles& files;
	std::string path;
	bool compressed;
	bool abortAfterLast;
	bool complete = false;
	bool failed = false;
	FileTransferOutcome outcome = FileTransferOutcome::kCompleted;
	std::vector<uint8_t> data;
};

} // namespace

SpeakerFiles::SpeakerFiles (INetworkManager* network, IFileTransferManager* transfers, Log log, AbortRequest abort)
: FileRequestServer (network, transfers),
  log (std::move (log)),
  abort (std::move (abort))
{}

void SpeakerFiles::setConfirming (bool state, bool confirmation)
{
	confirming = state;
	sendConfirmation = confirmation;
	getFileTransferManager ().enableStatusEvents (state);
}

// The events stay off until setConfirming is called again with state true.
void SpeakerFiles::withholdNow ()
{
	getFileTransferManager ().enableStatusEvents (false);
}

void SpeakerFiles::onRequest (const FileRequestEvent& request)
{
	// The mode applies to one request: it is taken and reset before anything else, so whichever
	// request comes next uses it up, whatever its verb.
	currentMode = nextMode;
	nextMode = Mode::kNormal;
	FileRequestEvent safe = request;
	// A path from the wire may fill its array without a closing zero. The copy is terminated so
	// that it can be used as a C string.
	safe.path[sizeof (safe.path) - 1] = 0;
	safe.secondPath[sizeof (safe.secondPath) - 1] = 0;
	log ("FR " + verbText (request.verb) + " " + safe.path);
	if (currentMode == Mode::kRefuse)
	{
		reply (request, kStatusRefused);
		return;
	}
	bool isStore = request.verb == zqFourCC ('S', 't', 'o', 'r') || request.verb == zqFourCC ('Z', 'S', 't', 'r');
	// Only stores are failed here, as EntryWriter has no failing mode; a read or listing gets its
	// failure from the EntryReader.
	if (isStore && currentMode == Mode::kFail)
	{
		reply (request, FileDataEvent::kFailed);
		return;
	}
	if (isStore && confirming)
	{
		IFileTransferHandler* handler = openForWriting (safe.path, isCompressed (request.verb));
		getFileTransferManager ().acceptRequest (
			handler, IFileTransferManager::kReceiving | IFileTransferManager::kConfirmsCompletion, request);
		return;
	}
	// Lets the open methods reach the ids of the request while the base class handles it. The
	// pointer is to the caller's object, so it is cleared as soon as the call returns.
	currentRequest = &request;
	FileRequestServer::onRequest (request);
	currentRequest = nullptr;
}

// The pointer leads into the map: it stays valid while other entries come and go, but not once
// this entry is erased, and a later putEntry for the same path changes the bytes behind it.
const std::vector<uint8_t>* SpeakerFiles::findEntry (const std::string& path) const
{
	auto found = entries.find (path);
	return found == entries.end () ? nullptr : &found->second;
}

void SpeakerFiles::putEntry (const std::string& path, std::vector<uint8_t> data)
{
	entries[path] = std::move (data);
	// Any of the three files triggers the check, so they may arrive in any order.
	if (path == kFirmwareScript || path == kFirmwareChecksum || path == kFirmwareImage)
		checkFirmware ();
}

void SpeakerFiles::commit (const std::string& path, bool complete, bool compressed, std::vector<uint8_t>& data)
{
	if (!complete)
	{
		log ("store failed " + path);
		return;
	}
	if (compressed)
	{
		std::vector<uint8_t> expanded;
		// The size limit is applied to the expanded data as well, so a small compressed store
		// cannot grow past kMaxEntry.
		if (!expandBlock (data.data (), uint32_t (data.size ()), expanded, kMaxEntry))
		{
			log ("store failed " + path + ": not a zlib stream");
			return;
		}
		data.swap (expanded);
	}
	// Logged before the move below, which takes the bytes out of data.
	log ("stored " + path + " " + std::to_string (data.size ()) + " bytes md5 " + md5Hex (data.data (), data.size ()));
	putEntry (path, std::move (data));
}

void SpeakerFiles::checkFirmware ()
{
	const std::vector<uint8_t>* script = findEntry (kFirmwareScript);
	const std::vector<uint8_t>* checksum = findEntry (kFirmwareChecksum);
	const std::vector<uint8_t>* image = findEntry (kFirmwareImage);
	if (!script || !checksum || !image)
		return;
	// The checksum file holds the digest first, as md5sum writes it.
	std::string expected (checksum->begin (), checksum->end ());
	// Keeps what stands before the first blank or line end, or the whole text if there is none,
	// and lowers its hex letters: "9E1F  upgrade.bin" is compared as "9e1f".
	expected = expected.substr (0, expected.find_first_of (" \t\r\n"));
	for (char& c : expected)
		if (c >= 'A' && c <= 'F')
			c = char (c - 'A' + 'a');
	firmwareCheck = expected == md5Hex (image->data (), image->size ()) ? "ok" : "mismatch";
	log ("firmware md5 " + firmwareCheck);
}

bool SpeakerFiles::removeFile (const char* path)
{
	return entries.erase (path) != 0;
}

bool SpeakerFiles::renameFile (const char* path, const char* newName)
{
	auto found = entries.find (path);
	// An existing target is never overwritten, and renaming a file to its own name fails for the
	// same reason.
	if (found == entries.end () || *newName == 0 || entries.count (newName))
		return false;
	// The bytes are moved out before the erase destroys them. Going through putEntry means that a
	// rename onto a firmware path runs the check too.
	std::vector<uint8_t> data = std::move (found->second);
	entries.erase (found);
	putEntry (newName, std::move (data));
	return true;
}

IFileTransferHandler* SpeakerFiles::openListing (const char* path, const char* argument)
{
	std::string prefix = path;
	// The added slash keeps "DFU" from matching a path such as "DFUX/a". An empty path stays empty
	// and lists every entry.
	if (!prefix.empty () && prefix.back () != '/')
		prefix += '/';
	std::string listing;
	// Entries below subfolders are listed flat with the rest of their path: for "a", an entry
	// "a/b/c" of 5 bytes gives the line "b/c 5". A folder without entries gives an empty listing,
	// not a failure.
	for (const auto& entry : entries)
		if (entry.first.rfind (prefix, 0) == 0)
			listing += entry.first.substr (prefix.size ()) + " " + std::to_string (entry.second.size ()) + "\n";
	std::vector<uint8_t> bytes (listing.begin (), listing.end ());
	static const FileRequestEvent kNone {};
	return new EntryReader (bytes, currentMode, currentRequest ? *currentRequest : kNone, abort);
}

IFileTransferHandler* SpeakerFiles::openForReading (const char* path, bool compressed)
{
	const std::vector<uint8_t>* entry = findEntry (path);
	if (!entry)
		return nullptr;
	static const FileRequestEvent kNone {};
	const FileRequestEvent& request = currentRequest ? *currentRequest : kNone;
	// The reader is built on the compressed bytes, so the size it announces is the compressed one.
	if (compressed)
		return new EntryReader (compressBlock (entry->data (), uint32_t (entry->size ())), currentMode, request, abort);
	return new EntryReader (*entry, currentMode, request, abort);
}

IFileTransferHandler* SpeakerFiles::openForWriting (const char* path, bool compressed)
{
	if (*path == 0)
		return nullptr;
	// The mode is read now and stored in the writer, because currentMode may belong to another
	// request by the time the last block arrives.
	return new EntryWriter (*this, path, compressed, currentMode == Mode::kAbort);
}

} // namespace SimSpeaker
