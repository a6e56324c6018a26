/*
 * Finds shared libraries by identifier and functions in them by name. A table maps identifiers to
 * libraries; a library is opened at its first lookup and its handle is remembered, and functions
 * are looked up only in remembered handles. Tests can replace the table and both lookups, and each
 * bundle lookup is added to the service trace.
 */
#include "platform/system/ModuleBundles.h"

#include "platform/system/ServiceTrace.h"

#include "base/ExecutablePath.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

const std::vector<ModuleBundles::Entry>& ourTable ()
{
	static const std::vector<ModuleBundles::Entry>* table = new std::vector<ModuleBundles::Entry> {
		{"com.kestrova.vyrtext", "libvyrtext.so"},         {"com.kestrova.vyrsystem", "libvyrsystem.so"},
		{"com.kestrova.vyrsecurity", "libvyrsecurity.so"}, {"com.kestrova.vyrnet", "libvyrnet.so"},
		{"com.kestrova.vyrgui", "libvyrgui.so"},
	};
	return *table;
}

struct Bundles
{
	std::mutex lock;
	std::vector<ModuleBundles::Entry> table = ourTable ();
	std::map<std::string, void*> found; ///< dlopen handles, never closed
	ModuleBundles::BundleHook bundleHook;
	ModuleBundles::FunctionHook functionHook;
};

Bundles& bundles ()
{
	static Bundles* state = new Bundles;
	return *state;
}

std::string programFolder ()
{
	std::string path = SystemBase::executablePath ();
	size_t slash = path.rfind ('/');
	// "/opt/app/bin" gives "/opt/app"; a path without a slash gives an empty text, with which
	// openLibrary gives up on a bare name.
	return slash == std::string::npos ? std::string () : path.substr (0, slash);
}

/** A library loaded already by its shared-object name, else the file in the
    program's folder (a name) or at the path; null when neither loads. */
void* openLibrary (const std::string& library)
{
	if (library.empty ())
		return nullptr;
	bool isPath = library.find ('/') != std::string::npos;
	// RTLD_NOLOAD makes dlopen answer only for a library already in the process, so a bare name is
	// not searched for along the system's library paths.
	if (!isPath)
		if (void* loaded = ::dlopen (library.c_str (), RTLD_NOW | RTLD_NOLOAD))
			return loaded;
	std::string path = library;
	if (!isPath)
	{
		std::string folder = programFolder ();
		if (folder.empty ())
			return nullptr;
		path = folder + "/" + library;
	}
	if (::access (path.c_str (), F_OK) != 0)
		return nullptr;
	return ::dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

ModuleReference GetBundleWithIdentifier (const char* identifier)
{
	if (identifier == nullptr)
		return nullptr;
	Bundles& state = bundles ();
	std::unique_lock<std::mutex> guard (state.lock);
	ModuleReference bundle = nullptr;
	if (state.bundleHook)
	{
		// The hook is copied and called without the lock, so it may itself look up bundles or
		// replace the hooks without a deadlock.
		ModuleBundles::BundleHook hook = state.bundleHook;
		guard.unlock ();
		bundle = hook (identifier);
	}
	else
	{
		// Only successes are remembered: an identifier whose library did not open is tried again
		// at the next call.
		auto known = state.found.find (identifier);
		if (known != state.found.end ())
			bundle = known->second;
		else
			for (const ModuleBundles::Entry& entry : state.table)
				if (entry.identifier == identifier)
				{
					void* handle = openLibrary (entry.library);
					if (handle)
						state.found[identifier] = handle;
					bundle = handle;
					// The first entry with the identifier decides, even if its library does not
					// open; a later duplicate is not tried.
					break;
				}
		guard.unlock ();
	}
	// Traced for hook and table lookups alike, but not for a null identifier, which returns
	// earlier.
	ServiceTrace::record (std::string ("Bundle ") + identifier + (bundle ? "" : " missing"));
	return bundle;
}

void* GetBundleFunction (ModuleReference bundle, const char* name)
{
	if (bundle == nullptr || name == nullptr)
		return nullptr;
	Bundles& state = bundles ();
	std::unique_lock<std::mutex> guard (state.lock);
	if (state.functionHook)
	{
		ModuleBundles::FunctionHook hook = state.functionHook;
		guard.unlock ();
		return hook (bundle, name);
	}
	// Compares addresses without using the pointer, so a foreign one does no harm here. Handles
	// that came from a bundle hook are not in the map and give null unless a function hook is set
	// as well.
	bool known = false;
	for (const auto& entry : state.found)
		known = known || entry.second == bundle;
	guard.unlock ();
	// Only a module this lookup found: any other pointer is no handle.
	if (!known)
		return nullptr;
	::dlerror ();
	return ::dlsym (const_cast<void*> (bundle), name);
}

namespace ModuleBundles {

std::vector<Entry> getTable ()
{
	std::lock_guard<std::mutex> guard (bundles ().lock);
	return bundles ().table;
}

void setTable (std::vector<Entry> table)
{
	std::lock_guard<std::mutex> guard (bundles ().lock);
	bundles ().table = std::move (table);
	// Remembered handles belong to the old table. They are forgotten but not closed, so functions
	// taken from them stay callable, while GetBundleFunction refuses such a handle until a lookup
	// finds it again.
	bundles ().found.clear ();
}

void resetTable ()
{
	// Goes through setTable, which takes the lock itself; locking here too would deadlock.
	setTable (ourTable ());
}

void setHooks (BundleHook bundleHook, FunctionHook functionHook)
{
	std::lock_guard<std::mutex> guard (bundles ().lock);
	bundles ().bundleHook = std::move (bundleHook);
	bundles ().functionHook = std::move (functionHook);
}

} // namespace ModuleBundles
