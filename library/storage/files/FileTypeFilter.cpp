#include "storage/FileTypeFilter.h"
#include "storage/IUrl.h"

FileTypeFilter::FileTypeFilter (bool acceptFolders)
: acceptFolders (acceptFolders),
  types (kGrowthStep)
{}

tresult FileTypeFilter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IFileFilter)
	QUERY_INTERFACE (IFileTypeFilter)
	return Object::queryInterface (iid, object);
}

bool FileTypeFilter::matches (IUrl& url)
{
	if (url.getType () == IUrl::kFolder)
		return acceptFolders;
	return containsFileType (url.getFileType ());
}

bool FileTypeFilter::addFileType (const FileType& type)
{
	return types.add (type);
}

const FileType& FileTypeFilter::getFileType (int32_t index) const
{
	static const FileType kNone;
	if (index < 0 || index >= types.count ())
		return kNone;
	return types[index];
}

bool FileTypeFilter::containsFileType (const FileType& type) const
{
	for (int32_t i = 0; i < types.count (); i++)
		if (types[i] == type)
			return true;
	return false;
}
