/*
 * Checks the shared-memory table through which processes on one machine tell each other about
 * their servers. Most tests open two registries over the same table: one adds, updates or removes
 * a server, and the other scans and hands alive and leave events to a recording handler. Between
 * these steps the tests move a manual clock or write into the mapped slots directly, to reach ages
 * and contents that normal calls would not produce. The last test works without the fixture and
 * starts from a table that is too small.
 */
#include "discovery/LocalDiscoveryRegistry.h"
#include "netinfo/LocalNetworkInfo.h"

#include "DiscoveryTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZQ;

using namespace DiscoveryTest;
using ZQ::LocalDiscoveryRegistry;

namespace {

// Stands in for the process check, which could not vouch for the made-up process id.
bool anyOwnerLives (int64_t)
{
	return true;
}

ZQ::DiscoveryBlock blockNamed (const char* name)
{
	ZQ::DiscoveryBlock block;
	std::snprintf (block.name, sizeof (block.name), "%s", name);
	std::snprintf (block.cat, sizeof (block.cat), "SPK");
	return block;
}

/** A table of its own per test, and two registries over it: this process
    and another one whose process id is made up. */
class RegistryFixture: public ::testing::Test
{
protected:
	// Declared first, so that it is in place before the registries are made and outlasts them.
	ManualClock clock;
	LocalNetworkInfo network;
	std::string name;
	LocalDiscoveryRegistry* self = nullptr;
	LocalDiscoveryRegistry* other = nullptr;
	RecordingUdpHandler handler;

	void SetUp () override
	{
		// The test's own name goes into the table name, so tests do not see each other's slots.
		name = std::string ("zq-test-") + ::testing::UnitTest::GetInstance ()->current_test_info ()->name ();
		network.refresh (true);
		self = new LocalDiscoveryRegistry (&network, name.c_str ());
		other = new LocalDiscoveryRegistry (&network, name.c_str ());
		ASSERT_TRUE (self->open ());
		ASSERT_TRUE (other->open ());
		// Both registries live in one process, so without a different id the scanning one would
		// take the other's slots for its own and skip them.
		other->setOwnPid (4000000);
		self->setOwnerTest (anyOwnerLives);
	}
	void TearDown () override
	{
		delete self;
		delete other;
		// A shared memory object outlasts its mappings, so without this the next run would start
		// with old slots.
		shm_unlink (("/" + name).c_str ());
	}
};

} // namespace

TEST_F (RegistryFixture, TableIsPrivateToItsOwner)
{
	struct stat status
	{};
	ASSERT_EQ (stat (("/dev/shm/" + name).c_str (), &status), 0);
	EXPECT_EQ (status.st_mode & 0777, 0600u);
	EXPECT_EQ (status.st_size, LocalDiscoveryRegistry::kTableSize);
}

TEST_F (RegistryFixture, SlotHoldsTheSharedLayout)
{
	other->add (77, 6002, 6003, blockNamed ("Child"));
	// The first server added to an empty table lands in slot 0. Reading raw bytes at fixed offsets
	// catches a moved field that access by member name would hide.
	const uint8_t* slot = reinterpret_cast<const uint8_t*> (self->slotAt (0));
	auto read32 = [&] (int offset) {
		uint32_t value;
		std::memcpy (&value, slot + offset, 4);
		return value;
	};
	EXPECT_EQ (read32 (0), 1u) << "inUse";
	int64_t stamp;
	std::memcpy (&stamp, slot + 8, 8);
	EXPECT_EQ (stamp, clock.now ());
	EXPECT_EQ (read32 (16), 77u) << "hid";
	EXPECT_EQ (read32 (24), 4000000u) << "owner pid";
	// The low byte comes first: 6002 is stored as 114 and 23, and 114 + 23 * 256 = 6002.
	EXPECT_EQ (slot[32] | slot[33] << 8, 6002) << "TCP port";
	EXPECT_EQ (slot[34] | slot[35] << 8, 6003) << "UDP port";
	EXPECT_STREQ (reinterpret_cast<const char*> (slot + 60), "Child");
	// The name field takes 64 bytes from offset 60, so the next text begins at 124.
	EXPECT_STREQ (reinterpret_cast<const char*> (slot + 124), "SPK");
}

TEST_F (RegistryFixture, ScanAnnouncesOtherProcessesAndReportsTheirLeave)
{
	self->add (1, 6001, 6011, blockNamed ("Mine"));
	other->add (2, 6002, 6012, blockNamed ("Theirs"));
	self->scan (clock.now (), handler);
	ASSERT_EQ (handler.events.size (), 1u) << "own slots are not reported";
	EXPECT_EQ (handler.events[0].type, DiscoveryAliveEvent::kType);
	EXPECT_EQ (handler.events[0].a, 2u);
	EXPECT_EQ (handler.events[0].tcpPort, 6002);
	EXPECT_EQ (handler.events[0].udpPort, 6012);
	EXPECT_EQ (handler.events[0].locality, ZQ::kLocalityThisMachine);
	EXPECT_EQ (handler.events[0].address, network.getPrimaryAddressText ());

	other->remove (2);
	handler.events.clear ();
	self->scan (clock.now (), handler);
	ASSERT_EQ (handler.events.size (), 1u);
	EXPECT_EQ (handler.events[0].type, DiscoveryLeaveEvent::kType);
	// The handler is not cleared before this scan, so a repeated leave would raise the count to 2.
	self->scan (clock.now (), handler);
	EXPECT_EQ (handler.events.size (), 1u) << "one leave event only";
}

TEST_F (RegistryFixture, StaleSlotIsNotAnnouncedAndGivesNoLeave)
{
	other->add (2, 6002, 6012, blockNamed ("Theirs"));
	self->scan (clock.now (), handler);
	// The limit is inclusive: at 5000 ms the slot is announced a second time, at 5001 ms it is
	// passed over. Only self scans, so nothing renews the other's time stamp.
	clock.advance (LocalDiscoveryRegistry::kStaleAge);
	self->scan (clock.now (), handler);
	EXPECT_EQ (handler.events.size (), 2u) << "5000 ms old is still fresh";
	clock.advance (1);
	self->scan (clock.now (), handler);
	EXPECT_EQ (handler.events.size (), 2u);
}

TEST_F (RegistryFixture, ScanKeepsOwnSlotsFresh)
{
	self->add (1, 6001, 6011, blockNamed ("Mine"));
	// 9000 ms is well past the stale age, so without the renewal by scan other processes would
	// stop seeing this server.
	clock.advance (9000);
	self->scan (clock.now (), handler);
	EXPECT_EQ (self->slotAt (0)->timestamp, clock.now ());
}

TEST_F (RegistryFixture, FullTableTakesOverOnlyASlotLeftForTheReuseAge)
{
	for (uint32_t i = 0; i < LocalDiscoveryRegistry::kSlotCount; i++)
		other->add (100 + i, 6000, 6000, blockNamed ("Filler"));
	// Every slot has just been stamped, so add finds none to take and leaves the table as it is.
	self->add (1, 6001, 6011, blockNamed ("Mine"));
	for (int32_t i = 0; i < LocalDiscoveryRegistry::kSlotCount; i++)
		EXPECT_NE (self->slotAt (i)->hid, 1u) << "a 33rd server is not registered";

	// One millisecond short of the reuse age the slot keeps its server, hid 100 + 5 = 105; at
	// exactly the reuse age it is taken over.
	self->slotAt (5)->timestamp = clock.now () - (LocalDiscoveryRegistry::kReuseAge - 1);
	self->add (1, 6001, 6011, blockNamed ("Mine"));
	EXPECT_EQ (self->slotAt (5)->hid, 105u);
	self->slotAt (5)->timestamp = clock.now () - LocalDiscoveryRegistry::kReuseAge;
	self->add (1, 6001, 6011, blockNamed ("Mine"));
	EXPECT_EQ (self->slotAt (5)->hid, 1u);
	EXPECT_EQ (self->slotAt (5)->ownerPid, uint64_t (getpid ()));
	EXPECT_EQ (self->slotAt (6)->hid, 106u) << "the others are unaffected";
}

TEST_F (RegistryFixture, UpdateWritesCounterAndHostNameTogether)
{
	other->add (2, 6002, 6012, blockNamed ("Theirs"));
	other->update (2, 9, "renamed");
	self->scan (clock.now (), handler);
	ZQ::RegistrySlot copy;
	// readSlot checks the slot and fills a private copy; the values are then read from that copy,
	// not from shared memory.
	ASSERT_EQ (ZQ::readSlot (self->slotAt (0), copy, anyOwnerLives), ZQ::kSlotValid);
	EXPECT_EQ (copy.block.counter (), 9);
	EXPECT_STREQ (copy.block.hostName, "renamed");
}

TEST_F (RegistryFixture, ForgedSlotsAreNeverAnnounced)
{
	// The expected state is readSlot's verdict on the contents alone. Both time stamp cases count
	// as valid there and are held back by scan because of their age. For INT64_MIN a plain "now -
	// timestamp" would overflow.
	struct Case
	{
		const char* name;
		void (*forge) (ZQ::RegistrySlot& slot);
		ZQ::SlotState expected;
	} cases[] = {
		{"inUse 2", [] (ZQ::RegistrySlot& slot) { slot.inUse = 2; }, ZQ::kSlotGarbage},
		{"name without its zero", [] (ZQ::RegistrySlot& slot) { std::memset (slot.block.name, 'x', 64); },
	     ZQ::kSlotInvalid},
		{"host name without its zero", [] (ZQ::RegistrySlot& slot) { std::memset (slot.block.hostName, 'x', 64); },
	     ZQ::kSlotInvalid},
		{"owner pid 0", [] (ZQ::RegistrySlot& slot) { slot.ownerPid = 0; }, ZQ::kSlotInvalid},
		{"time stamp at the far past", [] (ZQ::RegistrySlot& slot) { slot.timestamp = INT64_MIN; }, ZQ::kSlotValid},
		{"time stamp in the future", [] (ZQ::RegistrySlot& slot) { slot.timestamp += 1000000; }, ZQ::kSlotValid},
		{"owner pid beyond any process id", [] (ZQ::RegistrySlot& slot) { slot.ownerPid = 1ull << 40; },
	     ZQ::kSlotInvalid},
	};
	for (const Case& c : cases)
	{
		other->add (2, 6002, 6012, blockNamed ("Theirs"));
		c.forge (*self->slotAt (0));
		ZQ::RegistrySlot copy;
		// The owner test accepts any process id, so the two bad ids must be refused for their
		// value alone.
		EXPECT_EQ (ZQ::readSlot (self->slotAt (0), copy, anyOwnerLives), c.expected) << c.name;
		handler.events.clear ();
		self->scan (clock.now (), handler);
		EXPECT_TRUE (handler.events.empty ()) << c.name;
		// Frees slot 0 so that the next case's add lands there again.
		self->slotAt (0)->inUse = 0;
	}
}

TEST_F (RegistryFixture, SlotOfAProcessThatDoesNotExistIsNotAnnounced)
{
	self->setOwnerTest (isProcessAlive);
	other->add (2, 6002, 6012, blockNamed ("Theirs"));
	self->scan (clock.now (), handler);
	EXPECT_TRUE (handler.events.empty ());
	// The parent is a live process other than this one, so its slot is announced. The total of one
	// event also shows that the first slot is still held back.
	other->setOwnPid (uint64_t (getppid ()));
	other->add (3, 6003, 6013, blockNamed ("Parent's"));
	self->scan (clock.now (), handler);
	EXPECT_EQ (handler.events.size (), 1u);
}

TEST (LocalRegistry, TableTooSmallIsGrownOrRefusedNeverReadPastItsEnd)
{
	const char* name = "/zq-test-small-table";
	int descriptor = shm_open (name, O_RDWR | O_CREAT, 0600);
	ASSERT_GE (descriptor, 0);
	ASSERT_EQ (ftruncate (descriptor, 100), 0);
	close (descriptor);
	SharedMemory memory;
	// The object has only 100 bytes, and touching a mapped page wholly beyond the end of an object
	// raises SIGBUS.
	EXPECT_FALSE (memory.open (name, LocalDiscoveryRegistry::kTableSize)) << "mapping past the end would fault";
	LocalNetworkInfo network;
	// The registry puts the leading slash before the name itself, so it is skipped here.
	LocalDiscoveryRegistry registry (&network, name + 1);
	// Both outcomes are allowed, but a registry that opens must have grown the object to the full
	// table size.
	if (registry.open ())
	{
		struct stat status
		{};
		ASSERT_EQ (stat ((std::string ("/dev/shm") + name).c_str (), &status), 0);
		EXPECT_GE (status.st_size, LocalDiscoveryRegistry::kTableSize);
	}
	RecordingUdpHandler handler;
	// Also runs when open has refused the table, so add and scan must cope without a mapping.
	registry.add (1, 1, 1, blockNamed ("x"));
	registry.scan (0, handler);
	EXPECT_TRUE (handler.events.empty ());
	shm_unlink (name);
}
