#pragma once
// Conditional sections of XML files: each processing instruction is a
// condition (target: what is tested, data: the value to test against) that
// sets or clears one skip flag of the reader. Grammar of the target: an
// optional "nested:", then an optional "not:", then the condition name.

#include "core/values/CString.h"

class String;

struct ConditionValue
{
	explicit ConditionValue (uint32_t value = 0)
	: value (value)
	{}

	uint32_t value;    ///< the owner's own; the evaluation leaves it alone
	bool skip = false; ///< content is ignored while set

	/** The current language, read at the first "language" condition of the run. */
	MutableCString language;
	bool languageRead = false;

	/** Build identity texts that conditions and resources select by. */
	static const char* getPlatformName ();      ///< "mac"
	static const char* getPlatformArchName ();  ///< "mac_x64"
	static const char* getConfigurationName (); ///< "release"
};

/** Updates record.skip from one processing instruction. */
void evaluateCondition (ConditionValue& record, const String& key, const String& value);
