#pragma once
// Accepts or refuses file and folder locations by name, by rules read from an
// XML file: a mode (include or exclude) and items that apply depending on the
// value of a filter variable, such as "Application.identity".

#include "core/boxes/StringDictionary.h"
#include "storage/IFileFilter.h"
#include "storage/StorableObject.h"
#include "storage/StringList.h"

class Url;

class FileFilter: public StorableObject,
				  public IFileFilter
{
	DECLARE_CLASS (FileFilter, StorableObject)

public:
	enum Mode : uint32_t
	{
		kExcludeMode = 0,
		kIncludeMode = 1
	};

	/** One conditional item of a filter file. */
	class Item: public Object
	{
		DECLARE_CLASS (Item, Object)

	public:
		String name;
		String key;
		String include;
		String exclude;

		/** "name", "key", "include" and "exclude" as text; a missing one stays. */
		bool load (const Storage& storage) override;
	};
	class FileItem: public Item
	{
		DECLARE_CLASS (FileItem, Item)
	};
	class FolderItem: public Item
	{
		DECLARE_CLASS (FolderItem, Item)
	};

	/** The name of a folder's own filter file. */
	static const char* const kFolderFilterName;

	/** Exclude mode without lists: accepts everything. */
	FileFilter () = default;
	/** Loads the folder's "filefilter.xml"; without one, the empty filter. */
	explicit FileFilter (IUrl& folder);

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (StorableObject)

	bool loadFromFolder (IUrl& folder);
	bool matches (IUrl& location) override;
	bool matchesFolderName (const String& name) const { return decide (name, true); }
	bool matchesFileName (const String& name) const { return decide (name, false); }

	uint32_t getMode () const { return mode; }
	/** The process-wide filter variables; a variable not set reads as the empty text. */
	static StringDictionary& getVariables ();

	/** A filter of the same mode sharing the same lists. */
	Object* clone () const override;
	using StorableObject::load;
	bool load (const Storage& storage) override;

private:
	uint32_t mode = kExcludeMode;
	AutoPtr<StringList> excludedFolders;
	AutoPtr<StringList> excludedFiles;
	AutoPtr<StringList> includedFolders;
	AutoPtr<StringList> includedFiles;

	bool decide (const String& name, bool folder) const;
	static bool listMatches (const StringList& list, const String& name);
};
