#pragma once
// The attribute-list interface: an ordered list of named values through
// which objects save and load themselves. Keys are 8-bit texts compared byte
// by byte; the empty key is a key like any other.

#include "core/portable/IUnknown.h"

class CString;
class MutableCString;
class Variant;
struct IAttributeFilter;

struct IAttributeList: IUnknown
{
	/** How an object value is stored (the first bit found decides). */
	enum ValueFlags : int32_t
	{
		kBorrow = 0,        ///< a plain pointer: the object must outlive the list
		kTakeReference = 1, ///< the caller's reference passes to the list
		kClone = 2,         ///< a clone is stored
		kShare = 4          ///< the list retains the object
	};

	/** A new empty Attributes, AttributeQueue or PersistentAttributes by class
	    id, queried for iid into out; any other class: null and kNoInterface. */
	virtual tresult createChild (UIDRef classId, UIDRef iid, void** out) = 0;
	virtual bool isEmpty () const = 0;
	virtual int32_t countAttributes () const = 0;
	/** False, and out emptied, outside 0..count-1. */
	virtual bool getAttributeName (MutableCString& out, int32_t index) const = 0;
	/** The value with a reference of out's own when it is held; false (out untouched) outside the list. */
	virtual bool getAttributeValue (Variant& out, int32_t index) const = 0;
	/** Replaces the value of an existing key in place, else appends the key. */
	virtual bool setAttribute (const CString& key, const Variant& value, int32_t flags = kBorrow) = 0;
	/** False (out untouched) for a missing key. */
	virtual bool getAttribute (Variant& out, const CString& key) const = 0;
	/** Adds the value to the queue under the key; a plain value there is replaced by a new queue. */
	virtual bool queueAttribute (const CString& key, const Variant& value, int32_t flags = kBorrow) = 0;
	/** Takes the first value of the queue under the key. An object comes out
	    without kShared and with the queue's reference, which the caller
	    releases. False when there is no queue or it is empty. */
	virtual bool unqueueAttribute (const CString& key, Variant& out) = 0;
	virtual bool contains (const CString& key) const = 0;
	virtual bool remove (const CString& key) = 0;
	virtual void removeAll () = 0;
	/** Replaces the whole list by a copy of the other. */
	virtual void copyFrom (IAttributeList& other) = 0;
	/** Sets (shared) each attribute of the other that the filter passes (all without filter). */
	virtual void addFrom (IAttributeList& other, IAttributeFilter* filter) = 0;

	static constexpr UID kIID {0x6BB2C332, 0x0137, 0x4820, 0xB1, 0x37, 0x47, 0x01, 0xB3, 0x90, 0xE5, 0x12};
	/** A second id that lists answer with the same interface. */
	static constexpr UID kAlternateIID {0xC489642F, 0xED26, 0x490F, 0xB6, 0x0A, 0x67, 0x88, 0x64, 0x58, 0xB0, 0xC1};

protected:
	~IAttributeList () = default;
};
