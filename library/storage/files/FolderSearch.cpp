/*
 * Searches, filters, copies and checks folders through the current file system. The searches
 * collect their hits in a list first and hand it to an iterator that the caller owns. copyFolder
 * and isFolderEmpty go down into subfolders by calling themselves. File system iterators only lend
 * their entries, so whatever must last longer is copied into a Url.
 */
#include "storage/FolderSearch.h"

#include "storage/WildcardFileNameMatcher.h"
#include "storage/IFileFilter.h"
#include "storage/IFileSystem.h"
#include "storage/Url.h"
#include "storage/UrlListIterator.h"

IFileNameMatcher* createFileNameMatcher (IUrl& folder, const String& pattern, int32_t options)
{
	// With a star the pattern must cover the whole name: "*.txt" finds "a.txt" but not
	// "a.txt.bak". Without one, ".txt" finds both, since the plain matcher looks for a substring.
	// A wildcard that is not valid also ends at the plain matcher, which takes the star literally.
	if (pattern.index (String ("*")) >= 0)
	{
		AutoPtr<WildcardFileNameMatcher> wildcard (new WildcardFileNameMatcher (folder, pattern, options));
		if (wildcard->isValid ())
			return wildcard.detach ();
	}
	return new FileNameMatcher (folder, pattern, options);
}

IUrlIterator* findFiles (IUrl& folder, const String& pattern, int32_t flags)
{
	AutoPtr<ObjectList> list (UrlListIterator::newList ());
	AutoPtr<IFileNameMatcher> matcher (createFileNameMatcher (folder, pattern, 0));
	AutoPtr<IFileIterator> entries (GetFileSystem ().newIterator (folder, IFileSystem::kFiles | IFileSystem::kFolders));
	if (entries)
	{
		while (IUrl* entry = entries->nextUrl ())
		{
			bool isFolder = entry->getType () == IUrl::kFolder;
			bool skip;
			// Files need kFindFiles and folders need kFindFolders; with neither flag nothing is
			// listed.
			if (flags & kFindFiles)
				skip = isFolder && !(flags & kFindFolders);
			else if (flags & kFindFolders)
				skip = !isFolder;
			else
				skip = true;
			if (skip)
				continue;
			String name;
			entry->getName (name, true);
			if (matcher->matches (name))
				list->add (new Url (*entry));
		}
	}
	// A folder that cannot be listed gives an iterator without entries, not null.
	return new UrlListIterator (list.detach ());
}

// Reads the source to its end, so the caller cannot go on with it afterwards.
IUrlIterator* filterUrls (IUrlIterator& source, IFileFilter& filter)
{
	AutoPtr<ObjectList> list (UrlListIterator::newList ());
	while (IUrl* url = source.nextUrl ())
		if (filter.matches (*url))
			list->add (new Url (*url));
	return new UrlListIterator (list.detach ());
}

// The filter is asked about folders too, so a refused folder leaves out all that lies below it.
// The first failed copy ends the run, and what was copied before it stays.
bool copyFolder (const Url& destination, IUrl& source, IFileFilter* filter, bool recursive)
{
	// A copy into the source itself would list what it has just copied.
	Url target (destination);
	if (target.isEqualUrl (source, false))
		return false;
	Url sourceFolder (source);
	if (sourceFolder.contains (target) && !sourceFolder.getPath ().isEmpty ())
		return false;

	AutoPtr<IFileIterator> entries (GetFileSystem ().newIterator (source, IFileSystem::kFiles | IFileSystem::kFolders));
	// A source that cannot be listed counts as having nothing to copy.
	if (!entries)
		return true;
	while (IUrl* entry = entries->nextUrl ())
	{
		if (filter && !filter->matches (*entry))
			continue;
		String name;
		entry->getName (name, true);
		Url copy (destination);
		if (entry->getType () == IUrl::kFolder)
		{
			if (!recursive)
				continue;
			copy.descend (name, IUrl::kFolder);
			if (!copyFolder (copy, *entry, filter, true))
				return false;
		}
		else
		{
			copy.descend (name, IUrl::kFile);
			if (!GetFileSystem ().copyFile (copy, *entry, 0, nullptr))
				return false;
		}
	}
	return true;
}

// Only files count: a folder that holds nothing but empty subfolders, however deep, is empty.
bool isFolderEmpty (IUrl& folder)
{
	{
		// The block releases this iterator before the recursion below starts, so that fewer stay
		// open at once.
		AutoPtr<IFileIterator> files (GetFileSystem ().newIterator (folder, IFileSystem::kFiles));
		if (files && files->nextUrl ())
			return false;
	}
	AutoPtr<IFileIterator> folders (GetFileSystem ().newIterator (folder, IFileSystem::kFolders));
	if (!folders)
		return true;
	while (IUrl* subfolder = folders->nextUrl ())
	{
		Url keep (*subfolder); // lent only until the next call
		if (!isFolderEmpty (keep))
			return false;
	}
	return true;
}
