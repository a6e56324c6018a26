/*
 * Checks that debugPrintString() sends a text to standard error as UTF-8, and that an empty one
 * adds no bytes.
 */
#include "strings/DebugPrintString.h"

#include "core/values/String.h"

#include <gtest/gtest.h>

TEST (DebugPrintString, PrintsTheTextAsUTF8AndNothingWhenEmpty)
{
	testing::internal::CaptureStderr ();
	Core::Platform::debugPrintString (String (u"caf\u00E9 \U0001F600\n"));
	Core::Platform::debugPrintString (String ());
	EXPECT_EQ (testing::internal::GetCapturedStderr (), "caf\xC3\xA9 \xF0\x9F\x98\x80\n");
}
