#include "storage/LocalizedUrl.h"
#include "storage/IFileSystem.h"

#include "core/values/CString.h"
#include "platform/system/LocaleManager.h"

LocalizedUrl::LocalizedUrl (IUrl& url, const String& key)
: Url (url)
{
	localize (key);
}

bool LocalizedUrl::localize (const String& key)
{
	const CString& language = GetLocaleManager ()->getLanguage ();
	if (language == "en")
		return false;
	Url candidate (*this);
	String name;
	getName (name, false);
	name.appendASCII ("-").appendCString (TextEncoding::kASCII, language.str ());
	FileType savedType = candidate.getFileType ();
	String parent;
	candidate.getParentPath (parent);
	candidate.setPath (parent, kKeepType);
	candidate.descend (name, kKeepType);
	// The extension is appended, not replaced: the new name may hold dots of
	// its own ("a.b-de"), which a replacement would cut off.
	candidate.setFileType (savedType, false);
	if (GetFileSystem ().fileExists (candidate))
	{
		assign (candidate);
		return true;
	}
	// The system's locale manager offers no localization resolver, so a key
	// finds nothing further.
	return false;
}
