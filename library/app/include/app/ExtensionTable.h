#pragma once
// The process-wide table of named creation functions: code registers a
// function under a class name, and a builder that meets the name asks the
// table to make the object. A name without a record (and the empty name)
// goes to the fallback functions in registration order instead.

#include "core/object/Object.h"
#include "core/values/CString.h"

#include <vector>

class ExtensionTable: public Object
{
public:
	/** Makes an object (one reference for the caller) or answers null.
	    Callers pass 0 as flags. */
	using Function = IUnknown* (*)(const CString& name, IUnknown* context, int32_t flags);

	struct NamedExtension
	{
		MutableCString name;
		Function function;
	};

	/** Made on first use and kept by the runtime until it shuts down; a call
	    after that makes a new table. */
	static ExtensionTable& instance ();

	/** Appends a record; an earlier record of the name stays the one found. */
	void add (const CString& name, Function function);
	/** With an empty name the function becomes a fallback. */
	void addFallback (Function function);
	/** The first record of the name (null counts as empty), or null. */
	const NamedExtension* find (const CString& name) const;
	/** Whether the name's record is a placeholder: one that creates nothing. */
	bool isPlaceholder (const CString& name) const;
	/** The function that placeholders are registered with. */
	static IUnknown* placeholder (const CString& name, IUnknown* context, int32_t flags) { return nullptr; }

	/** The record's answer for a known name (null too); otherwise the first
	    answer of a fallback that is not null. */
	IUnknown* invoke (const CString& name, IUnknown* context, int32_t flags);

	~ExtensionTable () override;

private:
	std::vector<NamedExtension> factories;
	std::vector<NamedExtension> fallbacks;
};
