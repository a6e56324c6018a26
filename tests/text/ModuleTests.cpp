/*
 * Checks that VyrModuleMain returns 1 for five phase values, negative included.
 */
#include "text/module/ModuleMain.h"

#include <gtest/gtest.h>

TEST (ModuleMain, AnswersOneInEveryPhase)
{
	for (int32_t phase : {1, 2, 0, 7, -1})
		EXPECT_EQ (VyrModuleMain (nullptr, phase), 1) << phase;
}
