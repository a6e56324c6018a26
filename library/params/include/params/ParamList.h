#pragma once
// The ordered parameters of one owner (a component's parameter container):
// each connected to the list's controller with a tag, found by position,
// name, tag or command, and any number of named collections reached as
// "@collection[index]". The list holds one reference to each parameter and
// owns its collections. Not an Object: it lives embedded in its owner.

#include "core/portable/RefCounted.h"
#include "core/portable/UID.h"
#include "params/ParamCollection.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CString;
struct IAliasParam;
struct IController;
struct IImageProvider;
struct IParameter;

class ParamList
{
public:
	ParamList ();
	/** The same entries (one more reference each), copies of the collections
	    with references of their own, the same controller. */
	ParamList (const ParamList& other);
	ParamList& operator= (const ParamList&) = delete;
	/** removeAll. */
	virtual ~ParamList ();

	/** A new parameter of the class (one reference), or null. Here the
	    system's plug-in manager makes it, for IParameter; the null class id
	    stands for IParameter's id. */
	virtual IParameter* createParameter (UIDRef classId);

	/** Parameters connected before keep the controller they were given. */
	void setController (IController* newController) { controller = newController; }
	IController* getController () const { return controller; }

	/** Connects the parameter with the tag and appends it, taking over the
	    caller's reference. Null gives null. */
	IParameter* add (IParameter* param, uint32_t tag);
	/** Appends the parameter with a reference of the list's own; it keeps its
	    controller and tag. Null gives null. */
	IParameter* addRetained (IParameter* param);

	// Creating and appending in one step: the new parameter, held by the
	// list (no reference for the caller), or null when it cannot be made.
	IParameter* addParam (const CString& name, uint32_t tag);
	IParameter* addInteger (int32_t min, int32_t max, const CString& name, uint32_t tag);
	IParameter* addFloat (const CString& name, uint32_t tag, double min, double max);
	IParameter* addString (const CString& name, uint32_t tag);
	IParameter* addList (const CString& name, uint32_t tag);
	IParameter* addMenu (const CString& name, uint32_t tag);
	IParameter* addPalette (const CString& name, uint32_t tag);
	IParameter* addCommand (const CString& category, const CString& commandName, const CString& name, uint32_t tag);
	IParameter* addScroll (const CString& name, uint32_t tag);
	IParameter* addColor (const CString& name, uint32_t tag);
	/** The new image parameter as IImageProvider. */
	IImageProvider* addImage (const CString& name, uint32_t tag);
	/** The new alias as IAliasParam. */
	IAliasParam* addAlias (const CString& name, uint32_t tag);

	int32_t count () const { return int32_t (params.size ()); }
	/** Null outside 0..count-1; no reference added. */
	IParameter* at (int32_t index) const
	{
		return index >= 0 && index < count () ? params[size_t (index)].get () : nullptr;
	}
	/** A plain name: the first entry of that name, byte for byte. "@c[i]":
	    entry i of collection c (the index read as strtoll reads it, then its
	    low 32 bits), never a plain entry. Null when none. */
	IParameter* lookup (const CString& name) const;
	/** The first with the tag: the entries, then each collection's. */
	IParameter* byTag (uint32_t tag) const;
	/** The first entry whose command is this one (byte comparison). */
	IParameter* findCommandParam (const CString& category, const CString& commandName) const;
	/** Whether the entries (not the collections) hold the pointer. */
	bool contains (IParameter* param) const { return indexOf (param) >= 0; }
	int32_t indexOf (IParameter* param) const;

	/** Takes the first entry that is the pointer out, else out of the first
	    collection that holds it. The reference passes to the caller. */
	void remove (IParameter* param);
	/** False when the entries do not hold it. */
	bool moveToFront (IParameter* param);
	/** kNotifyController on every entry; collections are left alone. */
	void setNotifyController (bool state);
	/** Enables each command parameter after its command's state. */
	void checkCommandStates ();
	/** Releases every entry and every collection's entries; drops the collections. */
	void removeAll ();

	/** Connects the parameter and appends it to the collection (made on first
	    need), taking over the caller's reference. */
	IParameter* addToCollection (const CString& name, IParameter* param, uint32_t tag);
	/** Appends it with a reference of the collection's own; no connect. */
	IParameter* addToCollectionRetained (const CString& name, IParameter* param);
	/** Null when no collection has that name. */
	ParamCollection* findCollection (const CString& name) const;
	IParameter* collectionParamAt (const CString& name, int32_t index) const;
	int32_t collectionCount (const CString& name) const;
	int32_t countCollections () const { return int32_t (collections.size ()); }
	/** Null for an unknown name. */
	std::unique_ptr<ParamCollection::Iterator> newCollectionIterator (const CString& name) const;
	/** Null for a position outside 0..countCollections-1. */
	std::unique_ptr<ParamCollection::Iterator> newCollectionIteratorAt (int32_t index) const;
	/** Releases the entry at the index of the named collection. */
	void removeFromCollection (const CString& name, int32_t index);
	/** Releases its entries and drops the collection. */
	void removeCollection (const CString& name);

	/** One of the entries was renamed (ParamNameChanges tells the list). */
	void entryRenamed ();

protected:
	std::vector<AutoPtr<IParameter>> params;
	std::vector<std::unique_ptr<ParamCollection>> collections;
	IController* controller = nullptr; ///< the owner, who outlives the list
	uint32_t entryChanges = 0;         ///< counts every addition, removal and move of an entry
	uint64_t entryRenames = 0;         ///< counts the renames of the entries that are reported

	/** Whether every rename of the parameter is reported (ParamNameChanges):
	    those of the layer's own classes are. */
	static bool countsRenames (IParameter* param);

	ParamCollection* findCollectionNamed (std::string_view name) const;
	ParamCollection& collectionFor (const CString& name);
	IParameter* findByName (const char* name) const;
	/** Creates, lets setup adjust, names, connects and appends. */
	template<class Setup>
	IParameter* create (UIDRef classId, const CString& name, uint32_t tag, Setup setup);

private:
	/** The first entry of each plain name, made for long lists on a lookup
	    and made again after a rename of an entry or a change of order. */
	struct NameIndex;
	mutable std::unique_ptr<NameIndex> nameIndex;

	void appendToNameIndex ();
	void dropNameIndex ();
};
