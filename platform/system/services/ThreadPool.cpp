/*
 * Traces a shutdown and sets a flag that is never cleared again; being atomic, it can be read from
 * other threads without a lock.
 */
#include "platform/system/ThreadPool.h"

#include "platform/system/ServiceTrace.h"

#include <atomic>

namespace {

class ThreadPool: public IThreadPool
{
public:
	void shutdown () override
	{
		ServiceTrace::record ("ThreadPool::shutdown");
		shutDown = true;
	}

	bool isShutDown () const override { return shutDown; }

private:
	std::atomic<bool> shutDown {false};
};

} // namespace

IThreadPool* GetThreadPool ()
{
	static ThreadPool* pool = new ThreadPool;
	return pool;
}
