#pragma once
// Framework modules found by their bundle identifiers, and the functions they
// export by name. Our table names the shared library of each identifier; a
// library the program has loaded already (by its shared-object name) is taken
// as it is, any other only from the program's own folder, never from the
// loader's search path. A module once found stays loaded until the process
// ends. Both lookups can be replaced in tests.

#include "platform/system/ModuleServices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** The module entry of a framework: phase 1 when the program starts, 2 when
    it stops. */
using ModuleMainFunction = int32_t (*) (void* bundle, int32_t phase);
/** The name under which a framework exports its module entry. */
constexpr const char* kModuleMainName = "VyrModuleMain";
constexpr int32_t kModuleStartPhase = 1;
constexpr int32_t kModuleStopPhase = 2;

/** The module of the framework with the identifier, or null when the table
    names none or its library does not load. */
ModuleReference GetBundleWithIdentifier (const char* identifier);
/** The function the module exports under the name, or null. */
void* GetBundleFunction (ModuleReference bundle, const char* name);

namespace ModuleBundles {

struct Entry
{
	std::string identifier;
	/** A shared-object name, or a path (tests). */
	std::string library;
};

/** Ours: the five frameworks of the class library; of them only the text
    framework is a shared library of its own. */
std::vector<Entry> getTable ();
/** Replaces the table (tests); modules found before are forgotten. */
void setTable (std::vector<Entry> table);
/** Back to our table. */
void resetTable ();

using BundleHook = std::function<ModuleReference (const std::string& identifier)>;
using FunctionHook = std::function<void*(ModuleReference bundle, const std::string& name)>;
/** Replace both lookups; empty hooks restore them. */
void setHooks (BundleHook bundleHook, FunctionHook functionHook);

} // namespace ModuleBundles
