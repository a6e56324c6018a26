#pragma once
// Folder search by name pattern, filtering of location lists, folder copies
// and the test whether a folder tree holds any file.

#include "core/values/String.h"

#include <cstdint>

class Url;
struct IFileFilter;
struct IFileNameMatcher;
struct IUrl;
struct IUrlIterator;

/** findFiles flags. */
constexpr int32_t kFindFiles = 1;
constexpr int32_t kFindFolders = 2;

/** The entries of the folder whose names the pattern accepts (a wildcard
    pattern when it holds "*", else a text the name must contain), case
    ignored; flags 1 files, 2 folders, 3 both. One reference for the caller. */
IUrlIterator* findFiles (IUrl& folder, const String& pattern, int32_t flags);
/** A wildcard matcher for a pattern with "*" that builds, else a plain one. One reference. */
IFileNameMatcher* createFileNameMatcher (IUrl& folder, const String& pattern, int32_t options);
/** The locations of the source that the filter accepts, copied. One reference. */
IUrlIterator* filterUrls (IUrlIterator& source, IFileFilter& filter);
/** Copies the files of source (with its subfolders when recursive) below
    destination; false at the first copy that fails. A destination inside
    the source (or the source itself) is refused. */
bool copyFolder (const Url& destination, IUrl& source, IFileFilter* filter, bool recursive);
/** True when no file lies anywhere below the folder (or it can't be listed). */
bool isFolderEmpty (IUrl& folder);
