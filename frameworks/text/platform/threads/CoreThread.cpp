#include "text/threads/CoreThread.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

// Priorities on Linux.
//
// The priority indices name levels of a scale on which 31 is a normal
// thread, 15 and 27 lie below it and 47 and 63 above it, and indices 5 and
// above ask for real-time scheduling with a guaranteed share of each period.
// On Linux a normal thread's level is its nice value, which is kept per
// thread, and real time is the round-robin real-time policy. So indices 4 and
// below keep (or return to) the normal policy with the nice value of the
// level's row below, and indices 5 and above take the round-robin policy at
// a low real-time priority (Linux offers no budget per period through the
// thread attributes). Raising a thread above normal or into real time needs
// privileges; a change the system refuses is ignored and the thread keeps
// what it had.

namespace Core {
namespace Threads {

namespace {

struct Level
{
	int32_t value; ///< level on the scale where 31 is normal
	int nice;
};

const Level kLevels[] = {
	{0, 19},  // below index 0
	{15, 10}, // index 0
	{27, 2},  // index 1
	{31, 0},  // index 2
	{47, -8}, // index 3
	{63, -16} // index 4
};

constexpr int kRealTimePriority = 10;
/** getPriority of a real-time thread: above every normal level. */
constexpr int32_t kRealTimeLevelBase = 64;

const Level& levelOf (int32_t index)
{
	if (index < 0)
		return kLevels[0];
	return kLevels[index + 1];
}

int32_t currentThreadId ()
{
	return static_cast<int32_t> (gettid ());
}

pthread_t nativeHandle (ThreadHandle handle)
{
	static_assert (sizeof (pthread_t) <= sizeof (ThreadHandle), "a thread handle holds a pthread_t");
	return pthread_t (handle);
}

} // namespace

CoreThread::CoreThread () = default;

CoreThread::CoreThread (ThreadHandle existing)
: thread (existing),
  hasThread (true)
{
	if (pthread_equal (nativeHandle (existing), pthread_self ()))
		threadId = currentThreadId ();
}

CoreThread::~CoreThread () = default;

void CoreThread::setName (const char* text)
{
	if (text == nullptr)
		text = "";
	std::strncpy (name, text, kNameSize - 1);
	name[kNameSize - 1] = 0;
}

void* CoreThread::entry (void* argument)
{
	CoreThread* self = static_cast<CoreThread*> (argument);
	self->applyLock.lock ();
	self->threadId = currentThreadId ();
	if (self->priority != kDefaultPriority)
		self->applyPriorityLocked ();
	if (self->affinity >= 0)
		self->applyAffinityLocked ();
	self->applyLock.unlock ();

	self->applyName ();
	int32_t result = self->run ();
	return reinterpret_cast<void*> (static_cast<intptr_t> (result));
}

void CoreThread::start ()
{
	applyLock.lock ();
	pthread_t handle;
	if (pthread_create (&handle, nullptr, entry, this) == 0)
	{
		thread = ThreadHandle (handle);
		hasThread = true;
	}
	applyLock.unlock ();
}

void CoreThread::setPriority (int32_t index)
{
	applyLock.lock ();
	priority = index;
	if (hasThread)
		applyPriorityLocked ();
	applyLock.unlock ();
}

void CoreThread::applyPriorityLocked ()
{
	if (priority > 4)
	{
		sched_param parameters {};
		parameters.sched_priority = kRealTimePriority;
		pthread_setschedparam (nativeHandle (thread), SCHED_RR, &parameters);
		return;
	}

	int policy = SCHED_OTHER;
	sched_param parameters {};
	if (pthread_getschedparam (nativeHandle (thread), &policy, &parameters) == 0 && policy != SCHED_OTHER)
	{
		sched_param normal {};
		pthread_setschedparam (nativeHandle (thread), SCHED_OTHER, &normal);
	}
	// The nice value is addressed by the kernel's thread id; a thread adopted
	// from elsewhere has none known and keeps its level.
	if (threadId != 0)
		setpriority (PRIO_PROCESS, static_cast<id_t> (threadId), levelOf (priority).nice);
}

int32_t CoreThread::getPriority ()
{
	applyLock.lock ();
	int32_t result = kLevels[3].value;
	int policy = SCHED_OTHER;
	sched_param parameters {};
	if (hasThread && pthread_getschedparam (nativeHandle (thread), &policy, &parameters) == 0)
	{
		if (policy == SCHED_RR || policy == SCHED_FIFO)
			result = kRealTimeLevelBase + parameters.sched_priority;
		else if (threadId != 0)
		{
			errno = 0;
			int nice = getpriority (PRIO_PROCESS, static_cast<id_t> (threadId));
			if (errno == 0)
			{
				// The level whose nice value lies nearest.
				const Level* best = &kLevels[0];
				for (const Level& level : kLevels)
				{
					int distance = level.nice > nice ? level.nice - nice : nice - level.nice;
					int bestDistance = best->nice > nice ? best->nice - nice : nice - best->nice;
					if (distance < bestDistance)
						best = &level;
				}
				result = best->value;
			}
		}
	}
	applyLock.unlock ();
	return result;
}

void CoreThread::setAffinity (int32_t tag)
{
	applyLock.lock ();
	affinity = tag;
	applyLock.unlock ();
}

void CoreThread::applyAffinity ()
{
	applyLock.lock ();
	if (hasThread && affinity >= 0)
		applyAffinityLocked ();
	applyLock.unlock ();
}

// An affinity tag groups threads that should run on the same processor: tag t
// binds the thread to the t-th processor (counted round) of those the process
// may use, so threads with equal tags share one.
void CoreThread::applyAffinityLocked ()
{
	cpu_set_t allowed;
	CPU_ZERO (&allowed);
	if (sched_getaffinity (0, sizeof (allowed), &allowed) != 0)
		return;
	int available = CPU_COUNT (&allowed);
	if (available <= 0)
		return;
	int wanted = affinity % available;
	for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
	{
		if (!CPU_ISSET (cpu, &allowed))
			continue;
		if (wanted-- == 0)
		{
			cpu_set_t chosen;
			CPU_ZERO (&chosen);
			CPU_SET (cpu, &chosen);
			pthread_setaffinity_np (nativeHandle (thread), sizeof (chosen), &chosen);
			return;
		}
	}
}

void CoreThread::applyName ()
{
	// Linux keeps at most 15 characters of a thread's name.
	char shortName[16];
	size_t length = strnlen (name, sizeof (shortName) - 1);
	std::memcpy (shortName, name, length);
	shortName[length] = 0;
	pthread_setname_np (pthread_self (), shortName);
}

void CoreThread::cancel ()
{
	if (hasThread)
		pthread_cancel (nativeHandle (thread));
}

bool CoreThread::join ()
{
	if (hasThread)
	{
		pthread_join (nativeHandle (thread), nullptr);
		// The handle of an ended thread names nothing any more.
		applyLock.lock ();
		hasThread = false;
		threadId = 0;
		applyLock.unlock ();
	}
	return true;
}

} // namespace Threads
} // namespace Core
