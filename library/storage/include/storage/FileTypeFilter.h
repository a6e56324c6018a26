#pragma once
// Accepts locations whose file type is one of a list (and folders, when set).

#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "storage/FileType.h"
#include "storage/IFileFilter.h"

class FileTypeFilter: public Object,
					  public IFileFilter,
					  public IFileTypeFilter
{
public:
	static constexpr int32_t kGrowthStep = 8;

	explicit FileTypeFilter (bool acceptFolders = false);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	bool getAcceptFolders () const { return acceptFolders; }
	void setAcceptFolders (bool state) { acceptFolders = state; }

	// IFileFilter
	bool matches (IUrl& url) override;
	// IFileTypeFilter
	bool addFileType (const FileType& type) override;
	int32_t countFileTypes () const override { return types.count (); }
	const FileType& getFileType (int32_t index) const override;
	bool containsFileType (const FileType& type) const override;

	/** The types, queued in order under the empty key as boxed file types. */
	bool save (const Storage& storage) const override;
	/** Adds the boxed file types queued under the empty key; other values are dropped. */
	bool load (const Storage& storage) override;

private:
	bool acceptFolders;
	Core::Vector<FileType> types;
};
