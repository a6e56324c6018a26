#pragma once
// The base of objects kept in files and streams of their own: by default an
// XML object archive whose root is the persistent class name. Scripts call
// "saveToFile" and "loadFromFile" with a location object.

#include "core/object/Object.h"
#include "storage/IStorable.h"

struct IUrl;

class StorableObject: public Object,
					  public IStorable
{
	DECLARE_CLASS (StorableObject, Object)

public:
	StorableObject () = default;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	// IStorable, each forwarding to the virtual operation of the same name.
	bool getFormat (FileType& out) override { return getFileFormat (out); }
	bool save (IStream& stream) override { return saveToStream (stream); }
	bool load (IStream& stream) override { return loadFromStream (stream); }
	using Object::load;
	using Object::save;

	/** The XML archive's file type. */
	virtual bool getFileFormat (FileType& out) const;
	virtual bool saveToStream (IStream& stream) const;
	virtual bool loadFromStream (IStream& stream);

	bool saveToFile (IUrl& location) const;
	bool loadFromFile (IUrl& location);

	/** A plain StorableObject. */
	Object* clone () const override { return new StorableObject; }
	/** "saveToFile" and "loadFromFile" (a location object): 1 or 0. */
	bool invokeMethod (Variant& result, IMessage& message) override;
};
