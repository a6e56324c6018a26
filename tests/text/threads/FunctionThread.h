#pragma once
// Runs a function on a thread of its own, for the lock and signal tests.

#include "text/threads/CoreThread.h"

#include <cstdint>

namespace ThreadTest {

template<class Function>
class FunctionThread: public Core::Threads::CoreThread
{
public:
	explicit FunctionThread (Function f)
	: function (f)
	{}
	int32_t run () override { return function (); }

private:
	Function function;
};

/** Runs f on a new thread and waits until it has ended. */
template<class Function>
void runOnThread (Function f)
{
	FunctionThread<Function> thread (f);
	thread.start ();
	thread.join ();
}

} // namespace ThreadTest
