/*
 * Accepts files whose type is in a list, and folders by a single switch. The list goes to storage
 * as boxed file types under one shared key, and load unpacks them again through addFileType.
 */
#include "storage/FileTypeFilter.h"
#include "storage/Attributes.h"
#include "storage/BoxedFileType.h"
#include "storage/IUrl.h"
#include "storage/Storage.h"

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
	// An index out of range gives a shared empty type; it is static, so the returned reference
	// stays valid.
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

bool FileTypeFilter::save (const Storage& storage) const
{
	Attributes& list = storage.getAttributes ();
	// Without this, saving twice into the same attributes would queue the types behind the earlier
	// ones.
	list.removeAll ();
	for (int32_t i = 0; i < types.count (); i++)
	{
		auto* boxed = new Boxed::FileType (types[i]);
		// The list takes over the reference that new made, so there is no release here.
		list.queueAttribute ("", Variant (boxed->asUnknown ()), IAttributeList::kTakeReference);
	}
	return true;
}

bool FileTypeFilter::load (const Storage& storage)
{
	Attributes& list = storage.getAttributes ();
	// Loaded types join those the filter already holds, since nothing is cleared first.
	while (Object* object = list.unqueueObject ("", Boxed::FileType::classRecord))
	{
		// Releases the unqueued object at the end of each turn, after its value has been copied
		// out.
		AutoPtr<Object> held (object);
		addFileType (static_cast<Boxed::FileType*> (object)->getValue ());
	}
	return true;
}
