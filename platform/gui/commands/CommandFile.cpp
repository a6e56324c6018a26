/*
 * Loads and saves key bindings as a small XML file. Loading lets Reader collect the bindings
 * during the parse and hands them over only when the whole file was accepted. Saving builds the
 * full text in memory, writes it to a new temporary file and renames that over the target, so the
 * old file stays whole until the new one is complete. Saving needs a "file" location, while
 * loading passes other protocols straight to the parser.
 */
#include "commands/CommandFile.h"

#include "platform/files/NativeFileWriting.h"
#include "storage/FileType.h"
#include "storage/IUrl.h"
#include "storage/XmlContentParser.h"
#include "text/dictionaries/IStringDictionary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using PlatformFiles::NativeFileWriting;

namespace {

/** The file system path of a "file" location; empty for other protocols. */
std::string nativePath (IUrl& location)
{
	if (location.getProtocol () != String ("file"))
		return std::string ();
	std::vector<char> buffer (4096);
	if (!location.getNativePathUTF8 (buffer.data (), int32_t (buffer.size ())))
		return std::string ();
	return buffer.data ();
}

/** The reader: one root "Commands", then "Command" elements, nothing deeper. */
class Reader: public XmlContentParser
{
public:
	std::vector<KeyBinding> bindings;
	String title;
	bool rootSeen = false;

	int32_t startElement (const String& name, IStringDictionary* attributes) override
	{
		// Counted before any check: the root is at depth 1 and its commands at depth 2. endElement
		// takes the level off again, which lets sibling commands all arrive at depth 2.
		depth++;
		if (depth == 1)
		{
			if (name != String ("Commands"))
				return 1;
			rootSeen = true;
			if (attributes)
				title = attributes->lookupValue (String ("title"));
			return 0;
		}
		if (depth != 2 || name != String ("Command") || attributes == nullptr)
			return 1;
		// Tested before the binding is added, so the list can reach the limit but not pass it.
		if (bindings.size () >= ICommandTable::kMaxKeyBindings)
			return 1;
		KeyBinding binding;
		binding.category = MutableCString (attributes->lookupValue (String ("category")), TextEncoding::kUTF8);
		binding.name = MutableCString (attributes->lookupValue (String ("name")), TextEncoding::kUTF8);
		binding.key = MutableCString (attributes->lookupValue (String ("key")), TextEncoding::kUTF8);
		// The key may be empty, which keeps a command listed without a shortcut. Category and name
		// are required.
		if (binding.category.isEmpty () || binding.name.isEmpty ())
			return 1;
		bindings.push_back (std::move (binding));
		return 0;
	}

	int32_t endElement (const String& name) override
	{
		depth--;
		return 0;
	}

private:
	int32_t depth = 0;
};

// Makes UTF-8 text fit for a double-quoted attribute. Tab and line breaks become character
// references because an XML parser turns the raw characters into spaces there. Bytes are compared
// as unsigned, so those from 0x80 up, which form non-ASCII letters, are kept.
void appendEscaped (std::string& out, const char* text)
{
	for (const char* c = text; *c; c++)
	{
		switch (*c)
		{
		case '&':
			out += "&amp;";
			break;
		case '<':
			out += "&lt;";
			break;
		case '>':
			out += "&gt;";
			break;
		case '"':
			out += "&quot;";
			break;
		case '\t':
			out += "&#9;";
			break;
		case '\n':
			out += "&#10;";
			break;
		case '\r':
			out += "&#13;";
			break;
		default:
			// Other control characters cannot stand in XML 1.0: left out.
			if (static_cast<unsigned char> (*c) >= 0x20)
				out += *c;
		}
	}
}

} // namespace

bool CommandFile::read (IUrl& location, std::vector<KeyBinding>& bindings, String& title)
{
	// Files of the file system are checked first; resources are the program's own.
	std::string path = nativePath (location);
	struct stat info;
	// Directories, pipes and files over the size limit are turned away before the parser opens
	// them; a file of exactly the limit passes.
	if (!path.empty () && (::stat (path.c_str (), &info) != 0 || !S_ISREG (info.st_mode) ||
	                       info.st_size > ICommandTable::kMaxCommandFileSize))
		return false;
	AutoPtr<Reader> reader (new Reader);
	reader->setSilent (true);
	if (!reader->parseFile (location) || !reader->rootSeen)
		return false;
	bindings = std::move (reader->bindings);
	title = reader->title;
	return true;
}

bool CommandFile::write (IUrl& location, const std::vector<KeyBinding>& bindings, const String& title)
{
	std::string path = nativePath (location);
	if (path.empty ())
		return false;
	std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Commands";
	if (!title.isEmpty ())
	{
		text += " title=\"";
		appendEscaped (text, MutableCString (title, TextEncoding::kUTF8).str ());
		text += "\"";
	}
	text += ">\n";
	for (const KeyBinding& binding : bindings)
	{
		text += "  <Command category=\"";
		appendEscaped (text, binding.category.str ());
		text += "\" name=\"";
		appendEscaped (text, binding.name.str ());
		text += "\" key=\"";
		appendEscaped (text, binding.key.str ());
		text += "\"/>\n";
	}
	text += "</Commands>\n";

	// For "/a/b.zckeys" this gives "/a/". With no slash, rfind returns npos, adding 1 wraps to 0
	// and the folder is empty, which is replaced by "." below.
	std::string folder = path.substr (0, path.rfind ('/') + 1);
	std::string temporary;
	int descriptor = -1;
	for (int attempt = 0; attempt < 100 && descriptor < 0; attempt++)
	{
		// The temporary name extends the target's path, so both lie in one folder and the rename
		// stays within it. Process 1234 tries ".tmp1234-0" first and counts up only while names
		// are taken; any other error ends the save.
		temporary = path + ".tmp" + std::to_string (::getpid ()) + "-" + std::to_string (attempt);
		descriptor = NativeFileWriting::createExclusive (temporary);
		if (descriptor < 0 && descriptor != NativeFileWriting::kNameTaken)
			return false;
	}
	if (descriptor < 0)
		return false;
	// A short write counts as failure. The data is synced before the rename so that the target's
	// name doesn't come to stand for unwritten contents.
	bool written = NativeFileWriting::write (descriptor, text.data (), text.size ()) == int64_t (text.size ()) &&
	               NativeFileWriting::sync (descriptor);
	// close stands first so that it runs even after a failed write; the other way round, the short
	// circuit would leak the descriptor.
	written = NativeFileWriting::close (descriptor) && written;
	if (!written || !NativeFileWriting::replace (temporary, path))
	{
		::unlink (temporary.c_str ());
		return false;
	}
	NativeFileWriting::syncFolder (folder.empty () ? std::string (".") : folder);
	return true;
}

const FileType& CommandFile::getFileType ()
{
	static const FileType type (String ("Keyboard Shortcuts"), String ("zckeys"),
	                            String ("application/x-zeltcontrol-commands+xml"));
	return type;
}
