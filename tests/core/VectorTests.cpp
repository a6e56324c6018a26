/*
 * Tests the growing Vector container and, in one case, how LinkedList looks after a registered
 * iterator. Capacity moves in steps of the delta given to the constructor, and the tables and
 * loops check it together with the element count. A class that counts its living instances shows
 * when slots are constructed and destroyed. The last test passes the vector references to its own
 * elements.
 */
#include "core/portable/Vector.h"
#include "core/portable/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

using Core::Vector;

TEST (Vector, ResizeRoundsUpToWholeGrowthSteps)
{
	struct Case
	{
		int32_t delta;
		int32_t first;
		int32_t second;
		int32_t expectedCapacity;
	};
	// Capacity is the request rounded up to a multiple of delta: 7 with delta 5 gives 10, and 9
	// also gives 10, so nothing changes.
	const Case cases[] = {
		{5, 0, 0, 0},   // resize 0 on an empty vector: still empty
		{5, 7, 7, 10},  // 7 rounds up to 10
		{5, 10, 9, 10}, // 9 rounds to 10: unchanged
		{1, 3, 3, 3},   // delta 1: one slot at a time
		{5, 10, -1, 0}, // below 1 frees the block
	};
	for (const Case& c : cases)
	{
		Vector<int> v (c.delta);
		EXPECT_TRUE (v.resize (c.first));
		EXPECT_TRUE (v.resize (c.second));
		EXPECT_EQ (v.getCapacity (), c.expectedCapacity)
			<< "delta " << c.delta << " resize " << c.first << "," << c.second;
	}
}

TEST (Vector, GrowsByStepsAndDropsElementsBeyondANewCapacity)
{
	Vector<int> v (10);
	for (int i = 0; i < 10; i++)
		ASSERT_TRUE (v.add (i));
	EXPECT_EQ (v.getCapacity (), 10);
	// The eleventh element no longer fits, which adds one more step of ten.
	v.add (10);
	EXPECT_EQ (v.getCapacity (), 20);

	Vector<int> small (5);
	for (int i = 0; i < 12; i++)
		small.add (i);
	// Twelve elements had led to a capacity of 15. Shrinking to 5 cuts the count as well, and at
	// then answers 0 past the end instead of reading there.
	ASSERT_TRUE (small.resize (5));
	EXPECT_EQ (small.count (), 5);
	EXPECT_EQ (small.at (4), 4);
	EXPECT_EQ (small.at (5), 0); // outside: the default value
}

TEST (Vector, InsertAndRemoveMoveTheLaterElements)
{
	Vector<int> v (5);
	v.add (1);
	v.add (3);
	EXPECT_TRUE (v.insertAt (1, 2));
	// Index 5 lies past the two elements and would leave a gap, so the call refuses and changes
	// nothing.
	EXPECT_FALSE (v.insertAt (5, 9));
	EXPECT_EQ (v.count (), 3);
	EXPECT_EQ (v.at (1), 2);
	EXPECT_TRUE (v.removeAt (0));
	EXPECT_EQ (v.at (0), 2);
	EXPECT_EQ (v.at (1), 3);
	EXPECT_EQ (v.count (), 2);
}

TEST (LinkedList, RemoveAllEndsTheRegisteredIterator)
{
	Core::LinkedList<int> list;
	list.append (1);
	list.append (2);
	Core::LinkedList<int>::RegisteredIterator it;
	it.current = list.getHead ();
	list.registerIterator (&it);
	// The iterator stands on the node being removed. Because it is registered, the list moves it
	// on to the next one, and removeAll later sets it to null.
	list.removeValue (1);
	ASSERT_NE (it.current, nullptr);
	EXPECT_EQ (it.current->value, 2);
	list.removeAll ();
	EXPECT_EQ (it.current, nullptr);
	EXPECT_EQ (list.count (), 0);
}

TEST (Vector, AFailedResizeLeavesTheVectorUnchanged)
{
	Vector<int> v (5);
	v.add (1);
	v.add (2);
	// INT32_MAX elements of 4 bytes need almost 8 GiB.
	EXPECT_FALSE (v.resize (INT32_MAX)); // beyond what a 32-bit allocation holds
	EXPECT_EQ (v.count (), 2);
	EXPECT_EQ (v.getCapacity (), 5);
	EXPECT_EQ (v.at (1), 2);
}

namespace {

struct Tracked
{
	// Rises in both constructors and falls in the destructor, so it equals the number of living
	// instances. Assignment leaves it alone.
	static int alive;
	int value = 0;
	Tracked () { alive++; }
	Tracked (const Tracked& other)
	: value (other.value)
	{
		alive++;
	}
	Tracked& operator= (const Tracked&) = default;
	~Tracked () { alive--; }
	bool operator== (const Tracked& other) const { return value == other.value; }
};

int Tracked::alive = 0;

} // namespace

TEST (Vector, ClassElementsLiveInTheWholeBlockAndDieWithIt)
{
	{
		Vector<Tracked> v (4);
		Tracked t;
		t.value = 3;
		v.add (t);
		// Unused slots hold constructed elements too: one element in a block of four still means
		// four instances.
		EXPECT_EQ (Tracked::alive, 1 + 4); // t and four slots
		Vector<Tracked> copy (v);
		EXPECT_EQ (copy.count (), 1);
		EXPECT_EQ (copy.at (0).value, 3);
		// 9 rounds up to 12 with steps of 4; the old elements must be copied before their block
		// goes.
		v.resize (9); // grows to 12 slots, the old block dies
		EXPECT_EQ (v.getCapacity (), 12);
		EXPECT_EQ (v[0].value, 3);
	}
	EXPECT_EQ (Tracked::alive, 0);
}

TEST (Vector, AddingItsOwnElementCopiesItBeforeGrowingOrMoving)
{
	// At capacity, growing frees the block the argument lives in; inserting
	// moves the elements from the argument's slot on.
	Vector<Tracked> v (2);
	Tracked t;
	t.value = 7;
	v.add (t);
	t.value = 8;
	v.add (t);
	ASSERT_EQ (v.count (), v.getCapacity ());
	// From {7, 8} at full capacity, this grows the block and gives {7, 8, 7}. Inserting v[1] at
	// the front gives {8, 7, 8, 7}, which is full again, and inserting v[3] at 1 grows once more
	// to {8, 7, 7, 8, 7}.
	EXPECT_TRUE (v.add (v[0]));
	EXPECT_TRUE (v.insertAt (0, v[1]));
	EXPECT_TRUE (v.insertAt (1, v[3]));
	std::vector<int> values;
	for (const Tracked& element : v)
		values.push_back (element.value);
	EXPECT_EQ (values, (std::vector<int> {8, 7, 7, 8, 7}));

	// With a step of 1 the vector is full after each add, so each pass below grows while its
	// argument lies in the old block.
	Vector<int> numbers (1);
	numbers.add (5);
	for (int i = 0; i < 4; i++)
		numbers.add (numbers[i]);
	EXPECT_EQ (numbers.at (4), 5);
}
