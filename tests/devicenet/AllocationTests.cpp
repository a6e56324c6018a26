/*
 * Takes one block through allocation, growth and release; freeing null must do nothing.
 */
#include "base/ZQAllocation.h"

#include <gtest/gtest.h>

TEST (ZQAllocation, AllocatesAndFrees)
{
	void* block = zq_malloc (16);
	ASSERT_NE (block, nullptr);
	block = zq_realloc (block, 64);
	ASSERT_NE (block, nullptr);
	zq_free (block);
	zq_free (nullptr);
}
