/*
 * Tests stacks that link caller-owned nodes together, first from one thread and then under
 * contention. The stress test fills a stack, lets several threads pop and push the same nodes, and
 * after joining them empties it to count each node. The remaining tests cover the locked variant
 * and the reference-counted object.
 */
#include "text/threads/LockFreeStack.h"
#include "text/threads/LockFreeStackObject.h"
#include "text/threads/CoreThread.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Core::Threads;

namespace {

// The stack receives a bare void* and keeps its link inside the node, so link must remain the
// first member.
struct Node
{
	void* link = nullptr; // the stack's link field
	int32_t id = 0;
	int32_t poppedBy = -1;
};

class StressThread: public CoreThread
{
public:
	StressThread (LockFreeStack& stack, int32_t index, int rounds)
	: stack (stack),
	  index (index),
	  rounds (rounds)
	{}

	int32_t run () override
	{
		// Pop a few nodes, touch them as their owner, push them back.
		Node* held[4];
		for (int round = 0; round < rounds; round++)
		{
			int n = 0;
			for (; n < 4; n++)
			{
				held[n] = static_cast<Node*> (stack.pop ());
				if (held[n] == nullptr)
					break;
				// This plain write needs no lock: a popped node belongs to the popping thread
				// until it is pushed again.
				held[n]->poppedBy = index;
			}
			for (int i = 0; i < n; i++)
				stack.push (held[i]);
		}
		return 0;
	}

private:
	LockFreeStack& stack;
	int32_t index;
	int rounds;
};

} // namespace

TEST (LockFreeStack, PopsInReverseOrderAndEmptyPopGivesNull)
{
	LockFreeStack stack;
	EXPECT_EQ (stack.pop (), nullptr);
	EXPECT_EQ (stack.count (), 0);

	Node nodes[3];
	for (Node& node : nodes)
		stack.push (&node);
	EXPECT_EQ (stack.count (), 3);
	EXPECT_EQ (stack.pop (), &nodes[2]);
	EXPECT_EQ (stack.pop (), &nodes[1]);
	stack.clear ();
	EXPECT_EQ (stack.count (), 0);
	EXPECT_EQ (stack.pop (), nullptr);
}

TEST (LockFreeStack, StressOfConcurrentPushAndPopKeepsEveryNodeExactlyOnce)
{
	constexpr int kNodes = 64;
	constexpr int kThreads = 6;
	constexpr int kRounds = 20000;

	// Sized once and not resized, because the stack holds pointers into the vector.
	std::vector<Node> nodes (kNodes);
	LockFreeStack stack;
	for (int i = 0; i < kNodes; i++)
	{
		nodes[i].id = i;
		stack.push (&nodes[i]);
	}

	std::vector<StressThread*> threads;
	// Six threads hold at most 6 * 4 = 24 of the 64 nodes at a time.
	for (int t = 0; t < kThreads; t++)
		threads.push_back (new StressThread (stack, t, kRounds));
	for (StressThread* thread : threads)
		thread->start ();
	for (StressThread* thread : threads)
	{
		thread->join ();
		delete thread;
	}

	EXPECT_EQ (stack.count (), kNodes);
	std::vector<int> seen (kNodes, 0);
	int popped = 0;
	// Popping until null is meaningful only now that the threads have ended. The limit inside the
	// loop stops it if the links form a cycle.
	while (Node* node = static_cast<Node*> (stack.pop ()))
	{
		ASSERT_GE (node->id, 0);
		ASSERT_LT (node->id, kNodes);
		seen[node->id]++;
		ASSERT_LE (++popped, kNodes) << "the stack holds a cycle or a duplicate";
	}
	for (int i = 0; i < kNodes; i++)
		EXPECT_EQ (seen[i], 1) << "node " << i;
	EXPECT_EQ (stack.count (), 0);
}

TEST (LockedStack, PopClearsTheLinkAndClearForgetsAll)
{
	LockedStack stack;
	Node a, b;
	stack.push (&a);
	stack.push (&b);
	EXPECT_EQ (stack.count (), 2);
	EXPECT_EQ (stack.pop (), &b);
	// While both nodes were on the stack this link pointed to a.
	EXPECT_EQ (b.link, nullptr);
	stack.clear ();
	EXPECT_EQ (stack.count (), 0);
	EXPECT_EQ (stack.pop (), nullptr);
}

TEST (LockFreeStackObject, AnswersItsInterfaceAndIUnknown)
{
	ILockFreeStack* stack = createLockFreeStack ();
	ASSERT_NE (stack, nullptr);
	Node node;
	stack->push (&node);
	EXPECT_EQ (stack->count (), 1);
	EXPECT_EQ (stack->pop (), &node);

	void* answer = nullptr;
	EXPECT_EQ (stack->queryInterface (ILockFreeStack::kIID, &answer), kResultOk);
	EXPECT_EQ (answer, stack);
	// The successful query added a reference, so one remains after this release.
	EXPECT_EQ (stack->release (), 1);
	EXPECT_EQ (stack->queryInterface (kIUnknownUID, &answer), kResultOk);
	EXPECT_NE (answer, nullptr);
	static_cast<IUnknown*> (answer)->release ();
	UID other (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
	// Set to something other than null, so that the check below proves the failed query cleared
	// it.
	answer = &node;
	EXPECT_EQ (stack->queryInterface (other, &answer), kNoInterface);
	EXPECT_EQ (answer, nullptr);
	EXPECT_EQ (stack->release (), 0);
}
