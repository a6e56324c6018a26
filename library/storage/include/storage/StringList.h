#pragma once
// A small storable list of texts, one boxed String per entry, saved and
// loaded as a queue of those objects; and the one-line text of an error event.

#include "core/boxes/Boxed.h"
#include "core/object/ErrorEvent.h"
#include "core/object/ObjectList.h"

class TextListBuilder;

class StringList: public Object
{
	DECLARE_CLASS (StringList, Object)

public:
	StringList ();
	StringList (const ::String* texts, int32_t count);
	StringList (const StringList&) = delete;
	StringList& operator= (const StringList&) = delete;

	Object* clone () const override;

	void append (const ::String& text);
	void prepend (const ::String& text);
	void appendAll (const StringList& other);
	StringList& assign (const StringList& other);
	/** Appends unless an equal entry (case-sensitive) exists. */
	void addUnique (const ::String& text);
	/** Inserts in order, after equal entries. */
	void addSorted (const ::String& text);
	void addUniqueSorted (const ::String& text);

	int32_t count () const { return entries.count (); }
	/** The entry; the empty text out of range. */
	::String at (int32_t index) const;
	bool setAt (int32_t index, const ::String& text);
	bool contains (const ::String& text, bool caseSensitive = true) const;
	/** Some entry occurs within the text. */
	bool isAnyContainedIn (const ::String& text, bool caseSensitive = true) const;
	bool intersects (const StringList& other, bool caseSensitive = true) const;
	bool equals (const StringList& other) const;
	using Object::equals;
	/** The separator goes before an entry whenever the text so far is not empty. */
	::String join (const ::String& separator) const;
	/** Adds the entries in order until the builder is full. */
	void addTo (TextListBuilder& builder) const;

	bool remove (const ::String& text);
	bool removeFirst ();
	bool removeLast ();
	void removeAll () { entries.removeAll (); }
	/** Moves the first equal entry to the front; false when there is none. */
	bool moveToFront (const ::String& text);

	/** Queues the entries (shared) under the empty key. */
	bool save (const Storage& storage) const override;
	/** Appends every boxed string queued under the empty key. */
	bool load (const Storage& storage) override;

private:
	ObjectList entries;

	Boxed::String* find (const ::String& text, bool caseSensitive) const;
	Boxed::String* entryAt (int32_t index) const { return static_cast<Boxed::String*> (entries.at (index)); }
};

/** The event as one line: time stamp (option bit 0), type tag and source
    (bit 1), then the message. */
::String formatLogLine (const ErrorEvent& event, uint32_t options);
/** The event names a source (its first further text). */
bool hasSource (const ErrorEvent& event);
