#include "storage/SettingsFileWriter.h"

#include "core/portable/RandomBytes.h"
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFileWriting.h"

#include <cctype>
#include <cstdio>

using PlatformFiles::NativeFileWriting;

namespace {

SettingsFileWriter::Operations systemOperations;
SettingsFileWriter::Operations* current = &systemOperations;

constexpr size_t kSuffixBytes = 6;
/** The longest file name the file systems take, in bytes. */
constexpr size_t kMaxNameBytes = 255;
/** What a temporary name adds to the target's: ".", "." and the hex
    digits, ".tmp". */
constexpr size_t kTemporaryBytes = 1 + 1 + kSuffixBytes * 2 + 4;
/** A cut target name keeps this many hex digits of a hash of the whole. */
constexpr size_t kHashDigits = 8;

/** The target's name as its temporary names hold it: the name itself when
    they fit with it, else its beginning, cut after a whole UTF-8
    character, with "~" and a hash of the whole name, so that two long
    names alike in their beginning still have temporary names of their own. */
std::string temporaryStem (const std::string& targetName)
{
	if (targetName.size () + kTemporaryBytes <= kMaxNameBytes)
		return targetName;
	size_t keep = kMaxNameBytes - kTemporaryBytes - 1 - kHashDigits;
	// A continuation byte is never where a character begins.
	while (keep > 0 && (static_cast<unsigned char> (targetName[keep]) & 0xC0) == 0x80)
		keep--;
	uint32_t hash = 2166136261u; // FNV-1a
	for (unsigned char c : targetName)
		hash = (hash ^ c) * 16777619u;
	char digits[kHashDigits + 1];
	snprintf (digits, sizeof (digits), "%08x", unsigned (hash));
	return targetName.substr (0, keep) + "~" + digits;
}

std::string randomSuffix ()
{
	uint8_t bytes[kSuffixBytes] = {};
	if (!Core::Platform::getRandomBytes (bytes, sizeof (bytes)))
	{
		// Without random bytes a counter still differs per attempt; the
		// exclusive create refuses a name that is taken.
		static uint32_t counter = 0;
		uint32_t mix = ++counter * 2654435761u;
		for (size_t i = 0; i < sizeof (bytes); i++)
			bytes[i] = uint8_t (mix >> ((i % 4) * 8)) ^ uint8_t (i * 31);
	}
	char text[sizeof (bytes) * 2 + 1];
	for (size_t i = 0; i < sizeof (bytes); i++)
		snprintf (text + i * 2, 3, "%02x", bytes[i]);
	return text;
}

} // namespace

int SettingsFileWriter::Operations::createExclusive (const std::string& path)
{
	return NativeFileWriting::createExclusive (path);
}

int64_t SettingsFileWriter::Operations::write (int fd, const void* data, size_t size)
{
	return NativeFileWriting::write (fd, data, size);
}

bool SettingsFileWriter::Operations::sync (int fd)
{
	return NativeFileWriting::sync (fd);
}

bool SettingsFileWriter::Operations::close (int fd)
{
	return NativeFileWriting::close (fd);
}

bool SettingsFileWriter::Operations::rename (const std::string& from, const std::string& to)
{
	return NativeFileWriting::replace (from, to);
}

bool SettingsFileWriter::Operations::syncFolder (const std::string& folder)
{
	return NativeFileWriting::syncFolder (folder);
}

bool SettingsFileWriter::Operations::remove (const std::string& path)
{
	return PlatformFiles::NativeFileSystem::removeFile (path);
}

bool SettingsFileWriter::Operations::getPermissions (const std::string& path, uint32_t& mode)
{
	return NativeFileWriting::getPermissions (path, mode);
}

bool SettingsFileWriter::Operations::setPermissions (int fd, uint32_t mode)
{
	return NativeFileWriting::setPermissions (fd, mode);
}

std::vector<std::string> SettingsFileWriter::Operations::listNames (const std::string& folder)
{
	return NativeFileWriting::listNames (folder);
}

SettingsFileWriter::Operations* SettingsFileWriter::setOperations (Operations* operations)
{
	Operations* previous = current;
	current = operations ? operations : &systemOperations;
	return previous == &systemOperations ? nullptr : previous;
}

SettingsFileWriter::Operations& SettingsFileWriter::getOperations ()
{
	return *current;
}

bool SettingsFileWriter::isTemporaryName (const std::string& name, const std::string& targetName)
{
	// ".<target>.<12 hex digits>.tmp", exactly as replaceFile makes them, so
	// that a file of the user's that only looks alike is never taken.
	const std::string prefix = "." + temporaryStem (targetName) + ".";
	const std::string suffix = ".tmp";
	const size_t digits = kSuffixBytes * 2;
	if (name.size () != prefix.size () + digits + suffix.size () || name.compare (0, prefix.size (), prefix) != 0 ||
	    name.compare (name.size () - suffix.size (), suffix.size (), suffix) != 0)
		return false;
	for (size_t i = prefix.size (); i < prefix.size () + digits; i++)
		if (!std::isxdigit (static_cast<unsigned char> (name[i])))
			return false;
	return true;
}

bool SettingsFileWriter::replaceFile (const std::string& path, const void* data, size_t size)
{
	size_t slash = path.rfind ('/');
	if (path.empty () || slash == path.size () - 1)
		return false;
	const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr (0, slash);
	const std::string name = slash == std::string::npos ? path : path.substr (slash + 1);

	Operations& ops = getOperations ();
	// Leftovers of replacements that were cut off (a killed process) would
	// pile up with every crash; they are never the file itself.
	for (const std::string& entry : ops.listNames (folder))
		if (isTemporaryName (entry, name))
			ops.remove (folder + "/" + entry);

	uint32_t mode = 0;
	const bool keepMode = ops.getPermissions (path, mode);

	std::string temporary;
	int fd = -1;
	for (int attempt = 0; attempt < 32 && fd < 0; attempt++)
	{
		temporary = folder + "/." + temporaryStem (name) + "." + randomSuffix () + ".tmp";
		fd = ops.createExclusive (temporary);
		if (fd < 0 && fd != NativeFileWriting::kNameTaken)
			return false;
	}
	if (fd < 0)
		return false;

	// A file kept private stays private: the new one takes the old bits
	// before any content is in it.
	bool ok = !keepMode || ops.setPermissions (fd, mode);
	const auto* bytes = static_cast<const uint8_t*> (data);
	size_t written = 0;
	while (ok && written < size)
	{
		int64_t count = ops.write (fd, bytes + written, size - written);
		if (count <= 0)
			ok = false;
		else
			written += size_t (count);
	}
	ok = ok && ops.sync (fd);
	ok = ops.close (fd) && ok;
	ok = ok && ops.rename (temporary, path);
	if (!ok)
	{
		ops.remove (temporary);
		return false;
	}
	// The new name is in place; the folder sync makes it last through a power loss.
	ops.syncFolder (folder);
	return true;
}
