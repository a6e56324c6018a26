/*
 * Decides whether a file or folder name passes a filter, which can be read from "filefilter.xml"
 * in a folder. Loading tests each stored item once against the shared variables and turns the
 * result into plain name lists for the current mode. matches() then only looks the name up in the
 * folder list or the file list of that mode. The variables therefore have to be set before
 * loading; a later change has no effect until the filter is loaded again.
 */
#include "storage/FileFilter.h"

#include "core/object/BaseRuntime.h"
#include "storage/Attributes.h"
#include "storage/FolderSearch.h"
#include "storage/IFileNameMatcher.h"
#include "storage/Storage.h"
#include "storage/Url.h"

DEFINE_CLASS (FileFilter, StorableObject, "FileFilter");
DEFINE_CLASS_HIDDEN (FileFilter::Item, Object, "FileFilter::Item");
DEFINE_CLASS_PERSISTENT (FileFilter::FileItem, FileFilter::Item, "FileFilter::FileItem", "FileFilter.File");
DEFINE_CLASS_PERSISTENT (FileFilter::FolderItem, FileFilter::Item, "FileFilter::FolderItem", "FileFilter.Folder");

const char* const FileFilter::kFolderFilterName = "filefilter.xml";

namespace {

void readText (const Storage& storage, const char* key, String& field)
{
	Variant value;
	// A missing attribute leaves the field as it was.
	if (!storage.getAttributes ().getAttribute (value, key))
		return;
	String text;
	value.toString (text);
	field = text;
}

} // namespace

bool FileFilter::Item::load (const Storage& storage)
{
	readText (storage, "name", name);
	readText (storage, "key", key);
	readText (storage, "include", include);
	readText (storage, "exclude", exclude);
	return true;
}

FileFilter::FileFilter (IUrl& folder)
{
	// The result is dropped, so a caller who must know whether the filter was read has to call
	// loadFromFolder() itself.
	loadFromFolder (folder);
}

tresult FileFilter::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<StorableObject, IFileFilter> (this, iid, object);
}

StringDictionary& FileFilter::getVariables ()
{
	// Made on first use and kept until exit.
	static StringDictionary* variables = new StringDictionary;
	return *variables;
}

bool FileFilter::loadFromFolder (IUrl& folder)
{
	// The path is extended on a local Url, so the caller's folder stays as it is.
	Url location (folder);
	location.descend (kFolderFilterName, IUrl::kFile);
	return loadFromFile (location);
}

Object* FileFilter::clone () const
{
	auto* copy = new FileFilter;
	copy->mode = mode;
	// The list pointers are assigned, not the names in them. load() puts new lists in place
	// instead of changing the old ones, so loading one filter again does not alter its clone.
	copy->excludedFolders = excludedFolders;
	copy->excludedFiles = excludedFiles;
	copy->includedFolders = includedFolders;
	copy->includedFiles = includedFiles;
	return copy;
}

bool FileFilter::load (const Storage& storage)
{
	Attributes& attributes = storage.getAttributes ();
	String modeText;
	readText (storage, "filtermode", modeText);
	MutableCString modeName (modeText, TextEncoding::kASCII);
	// Anything but the exact text "include" selects exclude mode, also a missing attribute.
	mode = modeName == "include" ? kIncludeMode : kExcludeMode;

	AutoPtr<StringList>& folders = mode == kIncludeMode ? includedFolders : excludedFolders;
	AutoPtr<StringList>& files = mode == kIncludeMode ? includedFiles : excludedFiles;
	// Only the two lists of the chosen mode start afresh; those of the other mode stay, but
	// decide() does not look at them.
	folders = new StringList;
	files = new StringList;

	StringDictionary& variables = getVariables ();
	while (Object* object = attributes.unqueueObject ("", Item::classRecord))
	{
		AutoPtr<Item> item (static_cast<Item*> (object));
		const String& value = item->key.isEmpty () ? String () : variables.lookupValue (item->key);
		// An item applies when the variable is not its exclude text and, when
		// it names an include text, is that text.
		bool applies = value.compare (item->exclude, true) != 0 &&
		               (item->include.isEmpty () || value.compare (item->include, true) == 0);
		StringList& list = item->canCast (FolderItem::classRecord) ? *folders : *files;
		// Include mode lists names whose item applies, exclude mode those whose item does not.
		// Take an item with include text "b" and exclude text "a": while the variable is "b",
		// include mode lists the name and exclude mode does not, so this item lets it pass in both
		// modes. While the variable is "a", it is the other way round.
		if (mode == kExcludeMode ? !applies : applies)
			list.append (item->name);
	}
	return true;
}

bool FileFilter::matches (IUrl& location)
{
	String name;
	location.getName (name, true);
	return decide (name, location.getType () == IUrl::kFolder);
}

bool FileFilter::decide (const String& name, bool folder) const
{
	if (mode == kExcludeMode)
	{
		const StringList* excluded = folder ? excludedFolders.get () : excludedFiles.get ();
		// Without a list exclude mode lets everything pass, while include mode below lets nothing
		// pass.
		return excluded == nullptr || !listMatches (*excluded, name);
	}
	const StringList* included = folder ? includedFolders.get () : includedFiles.get ();
	return included != nullptr && listMatches (*included, name);
}

bool FileFilter::listMatches (const StringList& list, const String& name)
{
	static const String kWildcard ("*");
	int32_t count = list.count ();
	for (int32_t i = 0; i < count; i++)
	{
		String entry = list.at (i);
		// Only entries with a "*" need a matcher; the others must equal the whole name. An entry
		// for which no matcher can be made is passed over and the search goes on.
		if (entry.index (kWildcard) >= 0)
		{
			Url anywhere;
			AutoPtr<IFileNameMatcher> matcher (createFileNameMatcher (anywhere, entry, 0));
			if (matcher && matcher->matches (name))
				return true;
		}
		else if (entry.compare (name, true) == 0)
			return true;
	}
	return false;
}
