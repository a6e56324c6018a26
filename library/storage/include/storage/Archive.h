#pragma once
// The base of the archives: a stream, option flags, a type text that tells
// objects why they are saved, and an optional context object. It saves a whole
// object as one attribute tree and loads it back.

#include "core/object/Object.h"
#include "core/values/CString.h"
#include "text/streams/IStream.h"

class Attributes;

class Archive
{
public:
	enum Format : int32_t
	{
		kXmlFormat = 0,
		kJsonFormat = 2,
		kUBJsonFormat = 3
	};

	/** The stream is not retained: the caller keeps it alive while the archive works. */
	Archive (IStream* stream, Object* context = nullptr, const char* type = nullptr);
	virtual ~Archive () = default;
	Archive (const Archive&) = delete;
	Archive& operator= (const Archive&) = delete;

	virtual int32_t getFormat () const = 0;
	virtual bool needsNestedLists () const = 0;
	/** Writes the tree as one document under the root name. */
	virtual bool writeAttributes (const CString& name, Attributes& attributes) = 0;
	/** Reads one document into the list (adding to what it holds). */
	virtual bool readAttributes (const CString& name, Attributes& attributes) = 0;

	IStream* getStream () const { return stream; }
	Object* getContext () const { return context; }
	/** Retains the new context, then releases the old one. */
	void setContext (Object* object) { context = object ? (object->retain (), object) : nullptr; }
	const CString& getType () const { return type; }
	uint32_t getFlags () const { return flags; }
	void setFlags (uint32_t value) { flags = value; }

	/** The object saved into a fresh list, then written; a failing save writes nothing. */
	bool saveObject (const CString& name, const Object& object);
	/** A document read into a fresh list, then loaded; a failing read leaves the object untouched. */
	bool loadObject (const CString& name, Object& object);

protected:
	uint32_t flags = 0;

private:
	MutableCString type;
	IStream* stream;
	AutoPtr<Object> context;
};
