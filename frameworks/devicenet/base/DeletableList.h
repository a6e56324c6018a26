#pragma once
// The framework's heap-allocated singletons register here and are deleted,
// in the order they registered, when the library is unloaded.

#include "core/portable/Vector.h"

namespace Core {
namespace Portable {

/** An object that the deletable list may destroy. */
class Deletable
{
public:
	virtual ~Deletable () = default;
};

/** A function-local static made on first use; destroyed at unload. */
template<class T>
class StaticSingleton
{
public:
	static T& instance ()
	{
		static T object;
		return object;
	}
};

class DeletableList
{
public:
	DeletableList ();
	/** Deletes every stored object in the order of adding. */
	~DeletableList ();
	DeletableList (const DeletableList&) = delete;
	DeletableList& operator= (const DeletableList&) = delete;

	/** Stores an object to delete at unload; when the list cannot grow the
	    object is not stored and not deleted. */
	void add (Deletable* object);

	/** Registers with the list of the library, made on first use. */
	static void addObject (Deletable* object) { StaticSingleton<DeletableList>::instance ().add (object); }

private:
	Core::Vector<Deletable*> objects;
};

} // namespace Portable
} // namespace Core
