#pragma once
// The registry of the classes that are created by name or class id: a list in
// registration order and a hash table of 100 buckets keyed by each record's
// persistent name (else its class name). The first registration of a key wins.

#include "core/object/ClassRecord.h"
#include "core/portable/Vector.h"

class ClassRegistry: public ITypeLibrary
{
public:
	static constexpr int32_t kBucketCount = 100;

	ClassRegistry () = default;
	ClassRegistry (const ClassRegistry&) = delete;
	ClassRegistry& operator= (const ClassRegistry&) = delete;

	/** The bucket of a key: only its length and its first two and last two
	    bytes (read as signed) count. */
	static uint32_t hashKey (const char* key, uint32_t bucketCount = kBucketCount);

	/** Appends the record; a key already present keeps its first record. */
	void registerClass (const ClassRecord& record);
	/** Removes the record and its key; false when it is not registered. */
	bool unregister (const ClassRecord& record);
	bool contains (const ClassRecord& record) const { return records.contains (&record); }

	/** Exact, case-sensitive lookup of the key; null when unknown. */
	const ClassRecord* findClass (const char* name) const;
	/** The first record with that id; the null id finds nothing. */
	const ClassRecord* findClass (UIDRef classUID) const;
	/** A new instance with one reference; null when unknown or abstract. */
	Object* createObject (const char* name) const;
	Object* createObject (UIDRef classUID) const;

	int32_t countClasses () const { return records.count (); }
	const ClassRecord* getClass (int32_t index) const { return records.at (index); }
	int32_t countEntries () const { return entryCount; }
	void setLibraryName (const char* text) { name = text; }

	// ITypeLibrary; the registry lives as long as the runtime.
	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	const char* getLibraryName () const override { return name ? name : "Native Classes"; }
	IIterator* newTypeIterator () override;
	IIterator* newEnumIterator () override { return nullptr; }
	tresult getTypeDetails (ITypeInfoDetails& details, const ITypeInfo& type) override;

private:
	struct Entry
	{
		const char* key = nullptr;
		const ClassRecord* record = nullptr;
		bool operator== (const Entry& other) const { return record == other.record; }
	};

	const char* name = nullptr;
	Core::Vector<const ClassRecord*> records;
	Core::Vector<Entry> buckets[kBucketCount];
	int32_t entryCount = 0;
};
