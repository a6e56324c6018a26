#pragma once
// Walks a list of locations that it owns; the locations it hands out live
// as long as the iterator.

#include "core/object/IIterator.h"
#include "core/object/Object.h"
#include "core/portable/Vector.h"
#include "storage/IUrlIterator.h"
#include "storage/Url.h"

class UrlListIterator: public Object,
					   public IIterator,
					   public IUrlIterator
{
public:
	UrlListIterator () = default;
	~UrlListIterator () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Takes over the caller's reference; false when the list cannot grow. */
	bool add (Url* url);
	int32_t count () const { return urls.count (); }

	/** Back to the start, or to the last location. */
	void first () { position = 0; }
	void last () { position = urls.count () > 0 ? urls.count () - 1 : 0; }
	/** The location at the position and moves on (back); null past the end (the start). */
	Url* next ();
	Url* previous ();

	// IIterator
	bool done () override { return position >= urls.count (); }
	IUnknown* nextUnknown () override;
	// IUrlIterator
	IUrl* nextUrl () override;

private:
	Core::Vector<Url*> urls;
	int32_t position = 0;
};
