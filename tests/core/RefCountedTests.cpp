/*
 * Follows reference-counted objects from creation with a count of one to destruction by the last
 * release. A probe class with two interface bases reports its destruction through a caller's
 * counter, so the tests can tell one destruction from two. Queries hand out retained pointers,
 * which each test gives back before the final release. A last case asks for more memory than the
 * allocator can give.
 */
#include "core/portable/RefCounted.h"

#include <gtest/gtest.h>

namespace {

struct ITestInterface: IUnknown
{
	virtual int32_t answer () = 0;
	static constexpr UID kIID {0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
};

/** Counts its destructions; its destructor retains and releases itself. */
class Probe: public RefCounted,
			 public ITestInterface
{
public:
	explicit Probe (int* destroyed)
	: destroyed (destroyed)
	{}
	~Probe () override
	{
		// By now the last release has brought the count to 0. Were it still 0, the next two calls
		// would go 0 to 1 to 0 and destroy the object again. A count parked at kDestroyingCount
		// prevents that.
		countInDestructor = getRefCount ();
		retain ();
		release ();
		(*destroyed)++;
	}

	int32_t answer () override { return 7; }
	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (ITestInterface)
		return RefCounted::queryInterface (iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	static int32_t countInDestructor;

private:
	int* destroyed;
};

int32_t Probe::countInDestructor = 0;

} // namespace

TEST (RefCounted, CountsFromOneAndTheLastReleaseDestroysOnce)
{
	int destroyed = 0;
	Probe* probe = new Probe (&destroyed);
	EXPECT_EQ (probe->getRefCount (), 1);
	EXPECT_EQ (probe->retain (), 2);
	EXPECT_EQ (probe->release (), 1);
	EXPECT_EQ (destroyed, 0);
	EXPECT_EQ (probe->release (), 0);
	EXPECT_EQ (destroyed, 1); // the destructor's own retain/release did not destroy again
	EXPECT_EQ (Probe::countInDestructor, RefCounted::kDestroyingCount);
}

TEST (RefCounted, QueryAnswersItsInterfacesRetainedAndNullForOthers)
{
	int destroyed = 0;
	Probe* probe = new Probe (&destroyed);

	void* answer = nullptr;
	EXPECT_EQ (probe->queryInterface (kIUnknownUID, &answer), kResultOk);
	// Both bases carry an IUnknown, so a direct cast would be ambiguous. The one reached through
	// RefCounted is the object's identity.
	EXPECT_EQ (answer, static_cast<IUnknown*> (static_cast<RefCounted*> (probe)));
	EXPECT_EQ (probe->getRefCount (), 2);

	void* test = nullptr;
	EXPECT_EQ (probe->queryInterface (ITestInterface::kIID, &test), kResultOk);
	EXPECT_EQ (static_cast<ITestInterface*> (test)->answer (), 7);
	EXPECT_EQ (probe->getRefCount (), 3);

	// Starts non-null, so the check below proves that a refused query writes null.
	void* none = &destroyed;
	const UID other (9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
	EXPECT_EQ (probe->queryInterface (other, &none), kNoInterface);
	EXPECT_EQ (none, nullptr);
	EXPECT_EQ (probe->getRefCount (), 3);

	// Two different interface pointers of one object are the same object.
	EXPECT_TRUE (isSameObject (static_cast<IUnknown*> (answer), static_cast<ITestInterface*> (test)));
	EXPECT_TRUE (isSameObject (nullptr, nullptr));
	EXPECT_FALSE (isSameObject (nullptr, static_cast<IUnknown*> (answer)));
	// Comparing identities leaves no reference behind: the count is still the creator's plus two
	// queries.
	EXPECT_EQ (probe->getRefCount (), 3);

	static_cast<ITestInterface*> (test)->release ();
	static_cast<IUnknown*> (answer)->release ();
	EXPECT_EQ (probe->release (), 0);
	EXPECT_EQ (destroyed, 1);
}

TEST (RefCounted, NothrowCreationAnswersNullWhenMemoryIsShort)
{
	// A class far larger than any 32-bit allocation: the allocator refuses it
	// and no constructor runs.
	struct Huge: RefCounted
	{
		Huge () { ADD_FAILURE () << "constructed without memory"; }
		// 2^33 bytes are 8 GiB, more than a 32-bit size can express.
		char payload[size_t (1) << 33];
	};
	Huge* huge = new (std::nothrow) Huge;
	EXPECT_EQ (huge, nullptr);
}
