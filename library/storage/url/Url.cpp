/*
 * Holds a Url as protocol, host, path, type and parameters, and parses, joins, compares and stores
 * it. The path is normally kept without the slash that parts it from the host: setUrl takes it off
 * and getUrl puts it back. Most path edits run through descend and end in adjustType, which
 * settles file or folder and drops an ending slash. fileType is a cache that getFileType fills
 * from the extension, so edits such as descend and setExtension clear it. Parameters sit in a
 * dictionary made on first use and become text through a UrlEncoder.
 */
#include "storage/Url.h"

#include "storage/FileTypeRegistry.h"
#include "storage/Attributes.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/Storage.h"
#include "storage/StorageClassFlags.h"
#include "storage/UrlEncoder.h"

#include "core/object/IMessage.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "text/dictionaries/DictionaryExports.h"
#include "text/dictionaries/IStringDictionary.h"

#include <new>

namespace {

const String kSlash ("/");
const String kFileProtocol ("file");

bool endsWithSlash (const String& text)
{
	int32_t length = text.length ();
	return length > 0 && text.charAt (length - 1) == '/';
}

// An empty prefix matches every text. The length test comes first, so subString is never asked for
// more than text holds.
bool startsWith (const String& text, const String& prefix, bool caseSensitive = true)
{
	int32_t count = prefix.length ();
	if (count > text.length ())
		return false;
	return text.subString (0, count).compare (prefix, caseSensitive) == 0;
}

bool endsWith (const String& text, const String& suffix, bool caseSensitive = true)
{
	int32_t count = suffix.length ();
	int32_t length = text.length ();
	if (count > length)
		return false;
	return text.subString (length - count).compare (suffix, caseSensitive) == 0;
}

/** Whether any component follows the one ending at end (only empty ones don't count). */
bool hasNoFurtherComponent (const String& path, int32_t end)
{
	// True means that only slashes remain, so in "a/b//" the component "b" counts as the last one.
	for (int32_t i = end; i < path.length (); i++)
		if (path.charAt (i) != '/')
			return false;
	return true;
}

/** Calls visit for each non-empty component of a "/"-separated path. */
template<class Visit>
void forEachComponent (const String& path, Visit visit)
{
	// path is held by reference during the walk, so visit must not change it; makeAbsolute walks a
	// copy for this reason.
	int32_t length = path.length ();
	int32_t start = 0;
	while (start < length)
	{
		int32_t end = start;
		while (end < length && path.charAt (end) != '/')
			end++;
		if (end > start)
			visit (path.subString (start, end - start), hasNoFurtherComponent (path, end));
		start = end + 1;
	}
}

// The encoder is built on the first call, so code that runs during static initialization also gets
// a finished one.
const UrlEncoder& parameterEncoder ()
{
	static const UrlEncoder encoder (UrlEncoder::kStandard, TextEncoding::kUTF8);
	return encoder;
}

// The null rows end the tables, which are passed on without a count. The names must match those
// that getProperty and invokeMethod compare with.
const ClassRecord::PropertyRow kUrlProperties[] = {{"name", 0, nullptr}, {"url", 0, nullptr}, {nullptr, 0, nullptr}};
const ClassRecord::MethodRow kUrlMethods[] = {{"ascend", nullptr, nullptr},
                                              {"descend", "name, [folder=false]", nullptr},
                                              {"makeUnique", "[forceSuffix=false]", nullptr},
                                              {nullptr, nullptr, nullptr}};

} // namespace

DEFINE_CLASS (Url, Object, "Url");

namespace {

// The constructor of the one static object below hands both tables to the class record at startup,
// before scripts or archives can ask for them.
struct UrlClassSetup
{
	UrlClassSetup ()
	{
		Url::classRecord.setPropertyTable (kUrlProperties);
		Url::classRecord.setMethodTable (kUrlMethods);
		// It only carries data, so archives may make it from a typed object.
		Url::classRecord.setFlags (StorageClassFlags::kTypedObjectAllowed);
	}
} urlClassSetup;

} // namespace

const Url Url::kEmpty;

//------------------------------------------------------------------------------------------------

Url::Url () = default;

Url::Url (const Url& other)
: Object ()
{
	// The cast only satisfies the non-const IUrl parameter. Nothing in the source changes, except
	// that reading its parameters creates its dictionary if it had none.
	copyFrom (const_cast<Url&> (other));
}

Url::Url (IUrl& other)
{
	copyFrom (other);
}

// Takes the parts as they are: unlike setPath, this runs no adjustType, so a slash at the end of
// path stays.
Url::Url (const String& protocol, const String& host, const String& path, int32_t type)
: type (type),
  protocol (protocol),
  host (host),
  path (path)
{}

Url::~Url () = default;

Url& Url::operator= (const Url& other)
{
	if (&other != this)
		copyFrom (const_cast<Url&> (other));
	return *this;
}

tresult Url::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IUrl)
	return Object::queryInterface (iid, object);
}

Object* Url::clone () const
{
	return new Url (*this);
}

bool Url::equals (const Object& other) const
{
	// The cast to Url is valid only after canCast has confirmed the class. Parameters count in
	// this comparison.
	if (other.canCast (Url::classRecord))
		return isEqualUrl (const_cast<Url&> (static_cast<const Url&> (other)), true);
	return Object::equals (other);
}

// Reads the source through IUrl getters alone, so it need not be a Url. Callers that may pass this
// object itself check for that first.
void Url::copyFrom (IUrl& other)
{
	type = other.getType ();
	protocol = other.getProtocol ();
	host = other.getHost ();
	path = other.getPath ();
	fileType = other.getFileType ();
	getParameters ().copyFrom (&other.getParameters ());
}

//------------------------------------------------------------------------------------------------

IUrl* Url::cloneUrl (IUrl*& url) const
{
	// The argument and the return value are the same new object, not two copies.
	url = new Url (*this);
	return url;
}

void Url::assign (IUrl& other)
{
	if (&other != static_cast<IUrl*> (this))
		copyFrom (other);
}

// Only "file" Urls can ignore case, and only when the file system does; other protocols compare
// exactly.
bool Url::isCaseSensitive () const
{
	return !(protocol == kFileProtocol && !GetFileSystem ().isCaseSensitive ());
}

// Type and protocol must match exactly, while host and path follow isCaseSensitive.
bool Url::isEqualUrl (IUrl& other, bool withParameters) const
{
	if (type != other.getType () || protocol != other.getProtocol ())
		return false;
	bool caseSensitive = isCaseSensitive ();
	// Copies, because the host may be emptied below for the comparison without changing either
	// Url.
	String ownHost = host;
	String otherHost = other.getHost ();
	if (protocol == kFileProtocol)
	{
		static const String kLocalhost ("localhost");
		if (ownHost.compare (kLocalhost, caseSensitive) == 0)
			ownHost.empty ();
		if (otherHost.compare (kLocalhost, caseSensitive) == 0)
			otherHost.empty ();
	}
	if (ownHost.compare (otherHost, caseSensitive) != 0)
		return false;
	// One leading slash is ignored on either side, so the paths "/a/b" and "a/b" are equal.
	String ownPath = startsWith (path, kSlash) ? path.subString (1) : path;
	const String& otherFull = other.getPath ();
	String otherPath = startsWith (otherFull, kSlash) ? otherFull.subString (1) : otherFull;
	if (ownPath.compare (otherPath, caseSensitive) != 0)
		return false;
	if (!withParameters)
		return true;
	IStringDictionary& own = getParameters ();
	IStringDictionary& others = other.getParameters ();
	int32_t count = own.countEntries ();
	if (count != others.countEntries ())
		return false;
	// Entries are compared by position, so "a=1&b=2" and "b=2&a=1" are different.
	for (int32_t i = 0; i < count; i++)
		if (own.getKeyAt (i) != others.getKeyAt (i) || own.getValueAt (i) != others.getValueAt (i))
			return false;
	return true;
}

bool Url::isEmpty () const
{
	return protocol.isEmpty () && host.isEmpty () && path.isEmpty ();
}

// Settles type and the ending slash after path was set. An argument outside the four cases leaves
// both unchanged.
void Url::adjustType (int32_t typeArgument)
{
	auto dropSlash = [this] () {
		// A path of one character is left alone, so "/" survives; "a/" becomes "a". Only one slash
		// is dropped.
		int32_t length = path.length ();
		if (length >= 2 && path.charAt (length - 1) == '/')
			path.truncate (length - 1);
	};
	switch (typeArgument)
	{
	case kFile:
	case kFolder:
		type = typeArgument;
		dropSlash ();
		break;
	case kKeepType:
		dropSlash ();
		break;
	// The slash is the only sign of a folder here, so it must be read before it is dropped: "a/b/"
	// gives folder "a/b", "a/b" gives a file.
	case kDetectType:
		if (endsWithSlash (path))
		{
			type = kFolder;
			dropSlash ();
		}
		else
			type = kFile;
		break;
	default:
		break;
	}
}

void Url::getUrl (String& out, bool withParameters) const
{
	out = protocol;
	out.appendASCII ("://").append (host).append (kSlash).append (path);
	// The slash marks a folder so that kDetectType can recognize it again. With an empty path the
	// text already ends in the slash after the host, and no second one is added.
	if (type == kFolder && !endsWithSlash (out))
		out.append (kSlash);
	if (withParameters)
	{
		String query;
		getParameterString (query);
		if (!query.isEmpty ())
			out.appendASCII ("?").append (query);
	}
}

void Url::setUrl (const String& text, int32_t typeArgument)
{
	if (text.isEmpty ())
	{
		protocol.empty ();
		host.empty ();
		path.empty ();
	}
	else
	{
		String rest = text;
		// The query goes first, so that a "://" or "/" inside it can't be taken for the end of the
		// protocol or host.
		int32_t question = rest.index (String ("?"));
		if (question >= 0)
		{
			setParameterString (rest.subString (question + 1));
			rest.truncate (question);
		}
		int32_t separator = rest.index (String ("://"));
		if (separator >= 0)
		{
			protocol = rest.subString (0, separator);
			rest = rest.subString (separator + 3);
		}
		else
			protocol.empty ();
		int32_t slash = rest.index (kSlash);
		if (slash < 0)
		{
			host = rest;
			path.empty ();
		}
		else
		{
			host = rest.subString (0, slash);
			path = rest.subString (slash + 1);
		}
	}
	fileType.clear ();
	adjustType (typeArgument);
}

void Url::setPath (const String& newPath, int32_t typeArgument)
{
	String keep = newPath; // newPath may be this Url's own path
	path.empty ();
	descend (keep, typeArgument);
}

// Gives "a/b" for "a/b/c", and an empty text when the path has no slash.
void Url::getParentPath (String& out) const
{
	int32_t slash = path.lastIndex (kSlash);
	if (slash < 0)
		out.empty ();
	else
		out = path.subString (0, slash);
}

void Url::getName (String& out, bool withExtension) const
{
	int32_t slash = path.lastIndex (kSlash);
	out = slash < 0 ? path : path.subString (slash + 1);
	if (!withExtension)
	{
		int32_t dot = out.lastIndex (String ("."));
		if (dot >= 0)
			out.truncate (dot);
	}
}

void Url::setName (const String& name, int32_t typeArgument)
{
	// name may be a reference to this Url's path, which is cut before descend appends the new
	// name: "a/b.txt" with "c.txt" gives "a/c.txt".
	String keep = name;
	int32_t slash = path.lastIndex (kSlash);
	if (slash < 0)
		path.empty ();
	else
		path.truncate (slash);
	descend (keep, typeArgument);
}

// Gives the part after the last dot of the name in lower case: "x.tar.GZ" gives "gz". A name that
// ends in its dot has no extension and returns false.
bool Url::getExtension (String& out) const
{
	String name;
	getName (name, true);
	int32_t dot = name.lastIndex (String ("."));
	if (dot < 0)
	{
		out.empty ();
		return false;
	}
	out = name.subString (dot + 1);
	out.toLowercase ();
	return !out.isEmpty ();
}

void Url::setExtension (const String& extension, bool replace)
{
	if (replace)
	{
		// A dot before the last slash belongs to a folder: in "a.b/c" the dot at 1 lies before the
		// slash at 3, so nothing is cut.
		int32_t slash = path.lastIndex (kSlash);
		int32_t dot = path.lastIndex (String ("."));
		if (dot >= 0 && dot > slash)
			path.truncate (dot);
	}
	else
	{
		// When appending, a path that already ends in the extension stays as it is, whatever its
		// case: "x.TXT" with "txt" doesn't become "x.TXT.txt".
		String suffix (".");
		suffix.append (extension);
		if (endsWith (path, suffix, false))
			return;
	}
	if (!extension.isEmpty ())
		path.appendASCII (".").append (extension);
	fileType.clear ();
}

// Looks the type up once and keeps it until an edit clears it. Folders return the stored value
// without a lookup, and an extension the registry doesn't know gives a type that carries just that
// extension.
const FileType& Url::getFileType () const
{
	if (type == kFolder || fileType.isValid ())
		return fileType;
	String extension;
	getExtension (extension);
	const FileType* known = extension.isEmpty () ? nullptr : getFileTypeRegistry ().findByExtension (extension);
	if (known)
		fileType = *known;
	else
	{
		fileType.clear ();
		fileType.setExtension (extension);
	}
	return fileType;
}

void Url::setFileType (const FileType& newType, bool replace)
{
	// newType may be this Url's own fileType, which setExtension clears. For the same reason
	// fileType is set only after that call.
	FileType keep = newType;
	setExtension (keep.getExtension (), replace);
	fileType = keep;
	type = kFile;
}

// Roots are the empty path, "/", and a drive form such as "C:" or "C:/". ascend relies on this to
// stop at "C:".
bool Url::isRootPath () const
{
	int32_t length = path.length ();
	if (length == 0)
		return true;
	if (length == 1)
		return path.charAt (0) == '/';
	if (path.charAt (1) != ':')
		return false;
	return length == 2 || (length == 3 && path.charAt (2) == '/');
}

bool Url::isNativePath () const
{
	return protocol == kFileProtocol;
}

void Url::appendNativePath (String& out) const
{
	if (!startsWith (path, kSlash) && !startsWith (path, String ("./")))
		out.append (kSlash);
	out.append (path);
}

// size counts the closing zero, so a text of 9 units needs a buffer of 10. An empty path writes
// "/" but returns false.
bool Url::getNativePath (uchar* buffer, int32_t size) const
{
	if (buffer == nullptr || size <= 0)
		return false;
	String text;
	appendNativePath (text);
	// A path cut to the buffer would name another file: too small a buffer fails.
	if (text.length () >= size)
	{
		buffer[0] = 0;
		return false;
	}
	text.toUTF16 (buffer, size);
	return !path.isEmpty ();
}

bool Url::setNativePath (const uchar* text, int32_t typeArgument)
{
	return setNativePathString (String (text), typeArgument);
}

bool Url::getNativePathUTF8 (char* buffer, int32_t size) const
{
	if (buffer == nullptr || size <= 0)
		return false;
	String text;
	if (!isRelative () && !startsWith (path, kSlash))
		text.append (kSlash);
	text.append (path);
	// The limit is in UTF-8 bytes, not characters, so the text is converted before it is measured:
	// "é" takes two.
	MutableCString bytes (text, TextEncoding::kUTF8);
	int32_t length = bytes.length ();
	if (length >= size)
	{
		buffer[0] = 0;
		return false;
	}
	// Running up to and including length copies the closing zero too.
	for (int32_t i = 0; i <= length; i++)
		buffer[i] = bytes.str ()[i];
	return !path.isEmpty ();
}

// Null or empty text gives an empty path under the "file" protocol; one leading slash is skipped.
bool Url::setNativePathUTF8 (const char* text, int32_t typeArgument)
{
	protocol = kFileProtocol;
	host.empty ();
	path.empty ();
	if (text)
	{
		if (*text == '/')
			text++;
		if (*text)
			path.appendCString (TextEncoding::kUTF8, text, -1);
	}
	fileType.clear ();
	adjustType (typeArgument);
	return true;
}

bool Url::getNativePathString (String& out) const
{
	// The path is added to what out already holds; out isn't emptied first.
	appendNativePath (out);
	return true;
}

bool Url::setNativePathString (const String& text, int32_t typeArgument)
{
	// With kDetectType, "/C:\a\" becomes "C:/a/" and then folder "C:/a". Backslashes must be
	// turned before adjustType, which knows only "/" as an ending.
	String newPath = startsWith (text, kSlash) ? text.subString (1) : text;
	newPath.replace (String ("\\"), kSlash);
	protocol = kFileProtocol;
	host.empty ();
	path = newPath;
	fileType.clear ();
	adjustType (typeArgument);
	return true;
}

// Dots count only as a whole component, so ".hidden" is not relative, while an empty path is.
bool Url::isRelative () const
{
	if (path.isEmpty ())
		return true;
	static const String kDot ("."), kDotDot (".."), kDotSlash ("./"), kDotDotSlash ("../");
	return path == kDot || path == kDotDot || startsWith (path, kDotSlash) || startsWith (path, kDotDotSlash);
}

// Resolves this path against base: "../c" on "a/b" first ascends to "a", then descends to "a/c".
// Protocol and host come from base.
bool Url::makeAbsolute (IUrl& base)
{
	// All three are copied before anything is written, so base may be this Url itself.
	String baseProtocol = base.getProtocol ();
	String baseHost = base.getHost ();
	String basePath = base.getPath ();
	protocol = baseProtocol;
	host = baseHost;
	if (path.isEmpty ())
	{
		path = basePath;
		return true;
	}
	// path becomes the base path and then changes with each component, so the walk needs its own
	// copy. The type is saved because ascend sets it to folder.
	String own = path;
	int32_t ownType = type;
	path = basePath;
	forEachComponent (own, [&] (const String& component, bool) {
		if (component == String (".."))
			ascend ();
		else if (component != String ("."))
			descend (component, ownType);
	});
	return true;
}

// Cuts the base path off the front: "a/b/c" on base "a/b" becomes "./c". Protocol and host must
// match exactly, and on failure nothing is changed.
bool Url::makeRelative (IUrl& base)
{
	if (base.getProtocol () != protocol || base.getHost () != host)
		return false;
	String basePath = base.getPath ();
	// The added slash keeps the match on whole components, so base "a/b" doesn't fit "a/bc".
	String prefix = basePath;
	if (!prefix.isEmpty () && prefix != kSlash)
		prefix.append (kSlash);
	if (prefix.isEmpty () || startsWith (path, prefix, isCaseSensitive ()))
	{
		path.remove (0, prefix.length ());
		if (startsWith (path, kSlash))
			path.remove (0, 1);
		// The "./" is what lets isRelative and setRelativeUrl recognize the result.
		if (!path.isEmpty ())
			path.insert (0, String ("./"));
		host.empty ();
		return true;
	}
	if (path == basePath)
	{
		path = String (".");
		host.empty ();
		return true;
	}
	return false;
}

// Goes from "a/b" to "a" and from "a" to the empty path. An empty path or a bare drive such as
// "C:" has no parent and returns false.
bool Url::ascend ()
{
	int32_t slash = path.lastIndex (kSlash);
	if (slash >= 0)
		path.truncate (slash);
	else if (isRootPath () || path.isEmpty ())
		return false;
	else
		path.empty ();
	type = kFolder;
	fileType.clear ();
	return true;
}

bool Url::descend (const String& name, int32_t typeArgument)
{
	// name may refer to this path, which the appended slash would change.
	String keep = name;
	// A slash is put in only if neither side brings one and the path isn't empty, so "a" and "b"
	// give "a/b", but "" and "b" give "b".
	if (!path.isEmpty () && !endsWithSlash (path) && !startsWith (keep, kSlash))
		path.append (kSlash);
	path.append (keep);
	fileType.clear ();
	adjustType (typeArgument);
	return true;
}

void Url::normalize (int32_t flags)
{
	// "../" holds "./", so one search finds both.
	if (!(flags & 1) || path.index (String ("./")) < 0)
		return;
	// The path is rebuilt in a second object, so the one being walked stays unchanged:
	// "a/./b/../c" goes through "a", "a/b" and "a" to "a/c".
	Url fresh;
	fresh.protocol = protocol;
	fresh.host = host;
	int32_t ownType = type;
	forEachComponent (path, [&] (const String& component, bool last) {
		if (component == String ("."))
			return;
		if (component == String (".."))
		{
			// A ".." at a root is dropped, so "C:/../a" becomes "C:/a".
			int32_t slash = fresh.path.lastIndex (kSlash);
			if (slash >= 0)
				fresh.path.truncate (slash);
			else if (!fresh.isRootPath ())
				fresh.path.empty ();
			else
				return;
			fresh.type = kFolder;
			fresh.fileType.clear ();
			return;
		}
		// Components before the last one are folders by position; only the last takes over the
		// type of the whole path.
		fresh.descend (component, last ? ownType : kFolder);
	});
	assign (fresh);
	fileType.clear ();
}

// Creates the dictionary on first use, even on a const Url, and throws if that fails, so callers
// always get a usable reference.
IStringDictionary& Url::getParameters () const
{
	if (!parameters)
	{
		parameters = CreateStringDictionary ();
		if (!parameters)
			throw std::bad_alloc ();
	}
	return *parameters;
}

void Url::getParameterString (String& out) const
{
	out = parameterEncoder ().encodeParameters (getParameters ());
}

void Url::setParameterString (const String& text)
{
	// Replaces all present parameters, since the decoder empties the dictionary first.
	parameterEncoder ().decodeParameters (getParameters (), text);
}

// Only text that starts with "./" or "../" is resolved against base; anything else is parsed as a
// full Url and base is ignored.
bool Url::setRelativeUrl (const String& text, IUrl& base, int32_t typeArgument)
{
	if (startsWith (text, String ("./")) || startsWith (text, String ("../")))
	{
		setPath (text, typeArgument);
		return makeAbsolute (base);
	}
	setUrl (text, typeArgument);
	return true;
}

// Tests for a place below this one: "a/b" contains "a/b/c" but neither "a/bc" nor "a/b" itself.
bool Url::contains (IUrl& other) const
{
	if (protocol != other.getProtocol ())
		return false;
	if (host == other.getHost ())
	{
		if (path.isEmpty ())
			return true;
		String prefix = path;
		if (!endsWithSlash (prefix))
			prefix.append (kSlash);
		return startsWith (other.getPath (), prefix, isCaseSensitive ());
	}
	// With different hosts, only a Url that has neither host nor path contains the other.
	return host.isEmpty () && path.isEmpty ();
}

Url& Url::makeUnique (bool forceSuffix)
{
	return makeUnique (GetFileSystem (), forceSuffix);
}

Url& Url::makeUnique (IFileSystem& fileSystem, bool forceSuffix)
{
	FileUtilities::makeUnique (fileSystem, *this, forceSuffix);
	return *this;
}

String Url::makeLegalFileName (const String& name, bool trimDots)
{
	String result = name;
	FileUtilities::makeLegalFileName (result);
	if (trimDots)
	{
		// Dots at the end only: "a.b.." becomes "a.b", and a name made of dots alone becomes
		// empty.
		int32_t length = result.length ();
		while (length > 0 && result.charAt (length - 1) == '.')
			length--;
		result.truncate (length);
	}
	return result;
}

//------------------------------------------------------------------------------------------------
// Persistence

bool Url::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	String text;
	getUrl (text, true);
	// The type is stored beside the text, so load doesn't have to detect it from the ending slash.
	list.setAttribute ("type", Variant (int64_t (type)));
	list.setAttribute ("url", Variant (text.getObject (), true));
	return true;
}

bool Url::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	Variant value;
	// Stays 0 if the attribute is missing or not a number. A floating-point value is accepted and
	// cut to a whole number.
	int32_t typeArgument = 0;
	if (list.getAttribute (value, "type"))
	{
		if (value.isInt ())
			typeArgument = int32_t (value.getInt ());
		else if (value.isFloat ())
			typeArgument = int32_t (int64_t (value.getFloat ()));
	}
	String text;
	if (!list.getString ("url", text))
		text.empty ();
	// For a folder, getUrl wrote "a/"; passing the type back through adjustType drops that slash
	// and restores "a".
	setUrl (text, typeArgument);
	return true;
}

//------------------------------------------------------------------------------------------------
// Scripting

bool Url::getProperty (Variant& value, const CString& name)
{
	String text;
	// "url" leaves the parameters out, unlike the text that save writes.
	if (name == "name")
		getName (text, true);
	else if (name == "url")
		getUrl (text, false);
	else
		return Object::getProperty (value, name);
	value = Variant (text.getObject (), true);
	return true;
}

bool Url::invokeMethod (Variant& result, IMessage& message)
{
	const CString& id = message.getID ();
	if (id == "ascend")
	{
		result = Variant (int32_t (ascend () ? 1 : 0));
		return true;
	}
	if (id == "descend")
	{
		String name;
		const Variant& first = message.getArg (0);
		// A first argument that isn't a string leaves the name empty.
		if (first.isString ())
			name = String (first.getStringObject ());
		const Variant& second = message.getArg (1);
		// The folder flag counts only when it was passed as a non-zero number; otherwise the new
		// component is a file.
		bool folder = message.getArgCount () > 1 &&
		              ((second.isInt () && second.getInt () != 0) || (second.isFloat () && second.getFloat () != 0.));
		descend (name, folder ? kFolder : kFile);
		result = Variant (int32_t (1));
		return true;
	}
	if (id == "makeUnique")
	{
		const Variant& first = message.getArg (0);
		bool force = message.getArgCount () > 0 && first.isNumeric () && first.asFloat () != 0.;
		makeUnique (force);
		return true;
	}
	return Object::invokeMethod (result, message);
}
