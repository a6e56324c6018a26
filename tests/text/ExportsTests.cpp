/*
 * Checks the built library from outside, as a program that loads it would see it. One test lists
 * its dynamic symbols with nm and compares them with the C names it has to offer; the other loads
 * it with dlopen() and calls the module entry and the allocator through looked-up addresses. Both
 * find the library through the path in ZC_VYRTEXT_LIBRARY.
 */
#include "text/memory/CoreMalloc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <set>
#include <string>

namespace {

/** The names that nm lists as defined in the library's dynamic symbol table. */
std::set<std::string> dynamicExports (const char* library)
{
	std::set<std::string> names;
	std::string command = std::string ("nm -D --defined-only '") + library + "'";
	FILE* pipe = popen (command.c_str (), "r");
	if (pipe == nullptr)
		return names;
	char line[1024];
	while (std::fgets (line, sizeof (line), pipe))
	{
		std::string text (line);
		while (!text.empty () && (text.back () == '\n' || text.back () == '\r'))
			text.pop_back ();
		// The name is the last field, so a line such as "0000000000001130 T core_malloc" gives
		// "core_malloc".
		size_t space = text.rfind (' ');
		names.insert (space == std::string::npos ? text : text.substr (space + 1));
	}
	pclose (pipe);
	return names;
}

} // namespace

TEST (Exports, TheLibraryExportsItsCNamesAndNothingOfTheCppCore)
{
	std::set<std::string> names = dynamicExports (ZC_VYRTEXT_LIBRARY);
	// A failed popen() or nm gives an empty set, with which the search for C++ names below would
	// pass without having checked anything.
	ASSERT_FALSE (names.empty ()) << "nm listed nothing for " << ZC_VYRTEXT_LIBRARY;
	for (const char* name :
	     {"core_malloc", "core_malloc_debug", "core_realloc", "core_realloc_debug", "core_free", "core_alloc_use",
	      "core_alloc_unuse", "core_check_heap", "core_check_ptr", "VyrModuleMain", "CreateTextStreamer",
	      "CreateTextWriter", "CreateStringDictionary", "CreateCStringDictionary", "CreateXmlParser", "CreateXmlWriter",
	      "CreateTranslationTable", "CreateRegularExpression"})
		EXPECT_EQ (names.count (name), 1u) << name << " is not exported";
	// Searching backwards from position 0 can match only at the start, so a result of 0 means the
	// name begins with _Z, the prefix of mangled C++ names.
	for (const std::string& name : names)
		EXPECT_NE (name.rfind ("_Z", 0), 0u) << "C++ symbol exported: " << name;
}

TEST (Exports, TheLoadedModuleEntryAnswersOneInEveryPhase)
{
	// RTLD_NOW resolves every function at once, so a missing one fails here and not at its first
	// call. RTLD_LOCAL keeps the library's names out of later symbol lookups.
	void* library = dlopen (ZC_VYRTEXT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE (library, nullptr) << dlerror ();
	using ModuleMain = int32_t (*) (void*, int32_t);
	// The compiler cannot check this cast; ModuleMain has to match the exported function's real
	// signature.
	ModuleMain entry = reinterpret_cast<ModuleMain> (dlsym (library, "VyrModuleMain"));
	ASSERT_NE (entry, nullptr);
	for (int32_t phase : {1, 2, 0, 3, -1})
		EXPECT_EQ (entry (nullptr, phase), 1) << phase;

	// The library's own allocator serves its exports.
	using Free = void (*) (void*);
	using Malloc = void* (*)(uint32_t);
	// Both functions come from the same handle, so the block returns to the allocator that made
	// it.
	Malloc allocate = reinterpret_cast<Malloc> (dlsym (library, "core_malloc"));
	Free release = reinterpret_cast<Free> (dlsym (library, "core_free"));
	ASSERT_TRUE (allocate && release);
	release (nullptr);
	void* block = allocate (40);
	EXPECT_NE (block, nullptr);
	release (block);
	// Kept loaded: the test binary carries the same objects, and unloading
	// mid-run gains nothing.
}
