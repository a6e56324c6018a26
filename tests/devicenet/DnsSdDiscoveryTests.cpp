/*
 * Checks the DNS-SD side of discovery: the TXT record it writes and reads, its list of resolved
 * services, and its work with a real avahi daemon. The first tests need no daemon; they build
 * records in memory or call serviceResolved and serviceRemoved directly. The AvahiDaemon tests
 * share a private daemon and wait in runLoop, which polls the discovery's references and ticks it
 * so that replies reach the observer. Their DISABLED_ prefix makes GoogleTest skip them unless
 * disabled tests are asked for.
 */
#include "dnssd/DnsSdDiscovery.h"

#include "AvahiTestSupport.h"
#include "DiscoveryTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <dns_sd.h>
#include <poll.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ZQ;
using DiscoveryTest::RecordingDiscoveryObserver;

namespace {

/** The TXT strings of a record, in order. */
std::vector<std::string> stringsOf (const TxtRecordReader& txt)
{
	std::vector<std::string> strings;
	const auto* bytes = static_cast<const uint8_t*> (txt.bytes);
	// Each string is a length byte and that many characters: with "hid=7" at 0 the byte is 5, so
	// the next string begins at 0 + 1 + 5 = 6. The lengths are not checked against the end, so
	// only well-formed records may be passed.
	for (uint16_t at = 0; at < txt.length; at = uint16_t (at + 1 + bytes[at]))
		strings.emplace_back (reinterpret_cast<const char*> (bytes + at + 1), bytes[at]);
	return strings;
}

DiscoveryInfo description (const char* name, const char* cid, uint32_t hid)
{
	DiscoveryInfo info;
	info.name = name;
	info.cat = "SPK";
	info.cid = cid;
	info.pid = "P-1";
	info.opt = 0x100;
	info.tcpPort = 4711;
	info.udpPort = 4712;
	info.hid = hid;
	return info;
}

} // namespace

// Numbers are written in decimal, and hid as a signed value: 0x80000001 becomes 2147483649 -
// 4294967296 = -2147483647, and reading must give back the same 32 bits. The TCP port has no key.
TEST (DnsSdDiscovery, TxtRecordHoldsTheKeysInOrderWithoutAnEmptyCid)
{
	struct Case
	{
		const char* cid;
		uint32_t hid;
		std::vector<std::string> strings;
	};
	const Case cases[] = {
		{"", 7, {"hid=7", "name=Desk", "cat=SPK", "pid=P-1", "opt=256", "udp=4712"}},
		{"{0-1}",
	     0x80000001u,
	     {"hid=-2147483647", "name=Desk", "cat=SPK", "cid={0-1}", "pid=P-1", "opt=256", "udp=4712"}},
	};
	for (const Case& c : cases)
	{
		TxtRecordBuilder builder;
		DnsSdDiscovery::buildTxt (builder, description ("Desk", c.cid, c.hid));
		EXPECT_EQ (stringsOf (builder.bytes ()), c.strings);

		DiscoveryInfo info;
		DnsSdDiscovery::TxtTexts texts;
		DnsSdDiscovery::readTxt (builder.bytes (), info, texts);
		EXPECT_EQ (info.hid, c.hid) << "the same 32 bits";
		EXPECT_STREQ (info.cid, c.cid);
		EXPECT_STREQ (info.name, "Desk");
		EXPECT_EQ (info.opt, 0x100u);
		EXPECT_EQ (info.udpPort, 4712);
		EXPECT_STREQ (info.hostName, "");
	}
}

TEST (DnsSdDiscovery, TxtRecordReadsMissingKeysAsZeroAndEmptyAndStaysWithinItsBytes)
{
	struct Case
	{
		const char* what;
		std::string bytes;
		uint32_t hid;
		std::string name;
		std::string host;
	};
	// A string whose length runs past the end spoils the whole record: 0x40 claims 64 characters
	// where 9 remain, and even the complete hid=7 before it reads as 0. In the long case 0x50 is
	// 80, five for "name=" and 75 for the text, of which 63 are kept.
	const Case cases[] = {
		{"empty", "", 0, "", ""},
		{"host only", std::string ("\x0ahost=h.lan", 11), 0, "", "h.lan"},
		{"unreadable numbers", std::string ("\x05hid=x\x09name=Desk", 16), 0, "Desk", ""},
		{"length past the end", std::string ("\x05hid=7\x40name=Desk", 16), 0, "", ""},
		{"long text cut to 63", "\x50name=" + std::string (75, 'n'), 0, std::string (63, 'n'), ""},
	};
	for (const Case& c : cases)
	{
		// The copy has exactly the record's size, so a read past the end leaves the allocation,
		// where a memory checker can see it.
		std::vector<uint8_t> copy (c.bytes.begin (), c.bytes.end ());
		TxtRecordReader txt {copy.data (), uint16_t (copy.size ())};
		DiscoveryInfo info;
		DnsSdDiscovery::TxtTexts texts;
		DnsSdDiscovery::readTxt (txt, info, texts);
		EXPECT_EQ (info.hid, c.hid) << c.what;
		EXPECT_EQ (info.name, c.name) << c.what;
		EXPECT_EQ (info.hostName, c.host) << c.what;
		EXPECT_STREQ (info.cat, "") << c.what;
		EXPECT_EQ (info.udpPort, 0) << c.what;
	}
}

TEST (DnsSdDiscovery, ResolvedServicesAreListedOncePerNameAndRemovedByName)
{
	DnsSdDiscovery discovery;
	RecordingDiscoveryObserver observer;
	discovery.setObserver (&observer);
	TxtRecordBuilder builder;
	DnsSdDiscovery::buildTxt (builder, description ("Remote", "", 42));
	TxtRecordReader txt = builder.bytes ();
	DnsSdServiceInfo service;
	service.serviceWord = DnsSdDiscovery::kServiceWord;
	service.instanceName = "Remote";
	service.host = "peer.local";
	service.port = 4711;
	service.txt = &txt;

	discovery.serviceResolved (nullptr, service);
	discovery.serviceResolved (nullptr, service);
	ASSERT_EQ (observer.count ("resolved"), 1) << "the second of one name is ignored";
	EXPECT_EQ (observer.calls[0].name, "Remote");
	EXPECT_EQ (observer.calls[0].address, "peer.local");
	EXPECT_EQ (observer.calls[0].tcpPort, 4711);
	EXPECT_EQ (discovery.countRecords (), 1);

	// A removal under a name that was never listed must not reach the observer or touch the record
	// of Remote.
	service.instanceName = "Other";
	discovery.serviceRemoved (nullptr, service);
	EXPECT_EQ (observer.count ("removed"), 0);
	service.instanceName = "Remote";
	discovery.serviceRemoved (nullptr, service);
	EXPECT_EQ (observer.count ("removed"), 1);
	EXPECT_EQ (discovery.countRecords (), 0);
	discovery.stop ();
}

namespace {

/** Runs the discovery's references and any children from one poll loop until done or the time is up. */
bool runLoop (DnsSdDiscovery& discovery, std::vector<AvahiTest::Child*> children, const std::function<bool ()>& done,
              int milliseconds = 5000)
{
	// Each pass counts as 20 ms even when poll returns early, so the default allows at most 250
	// passes and may end sooner than five seconds.
	for (int waited = 0; waited < milliseconds && !done (); waited += 20)
	{
		std::vector<pollfd> entries;
		const Core::Vector<DnsSdServiceRef>& refs = discovery.getServiceRefs ();
		for (int32_t i = 0; i < refs.count (); i++)
			entries.push_back ({DNSServiceRefSockFD (reinterpret_cast<DNSServiceRef> (refs.at (i))), POLLIN, 0});
		for (AvahiTest::Child* child : children)
			entries.push_back ({child->descriptor (), POLLIN, 0});
		if (poll (entries.data (), entries.size (), 20) > 0)
		{
			// Any ready descriptor leads here, and all children are read; their pipes do not
			// block, so one without output returns at once.
			discovery.tick ();
			for (AvahiTest::Child* child : children)
				child->readAvailable ();
		}
	}
	// Asked once more, so that a condition met in the last pass still counts.
	return done ();
}

} // namespace

// Under the CTest label avahi (their own entry, run by the plain ctest too).
// The message bus library reads the bus address once per process, so the
// tests share one private daemon.
class AvahiDaemon: public testing::Test
{
public:
	// The constructor also points DBUS_SYSTEM_BUS_ADDRESS at the private bus, so it must run
	// before a discovery first connects. A daemon that did not start shows only in ready (), which
	// each test asserts first.
	static void SetUpTestSuite () { avahi = new AvahiTest::PrivateAvahi; }
	static void TearDownTestSuite ()
	{
		delete avahi;
		avahi = nullptr;
	}

protected:
	static AvahiTest::PrivateAvahi* avahi;
};

AvahiTest::PrivateAvahi* AvahiDaemon::avahi = nullptr;

TEST_F (AvahiDaemon, DISABLED_AvahiBrowseShowsAPublishedServiceWithItsTxtKeys)
{
	ASSERT_TRUE (avahi->ready ());
	DnsSdDiscovery discovery;
	RecordingDiscoveryObserver observer;
	discovery.setObserver (&observer);
	ASSERT_TRUE (discovery.start (false));
	DiscoveryHandle handle = nullptr;
	ASSERT_TRUE (discovery.publish (handle, description ("Desk 1", "", 0xFFFFFFFEu), 0));
	ASSERT_NE (handle, nullptr);
	ASSERT_TRUE (runLoop (discovery, {}, [&] { return observer.count ("registered") == 1; }));
	EXPECT_EQ (observer.calls[0].handle, handle);

	AvahiTest::Child browse;
	ASSERT_TRUE (browse.start ({"avahi-browse", "-r", "-p", "_kestrova-zqnet._tcp"}, avahi->getBusAddress ()));
	// With -p, avahi-browse begins a line with "=;" once a service is resolved; the discovery
	// keeps being served meanwhile.
	ASSERT_TRUE (runLoop (discovery, {&browse}, [&] { return !browse.lines ("=;").empty (); }));
	std::string line = browse.lines ("=;")[0];
	// The browser escapes the space as a backslash and its decimal code 032, so the 1 after it
	// belongs to the name Desk 1.
	EXPECT_NE (line.find (";Desk\\0321;_kestrova-zqnet._tcp;local;"), std::string::npos) << line;
	EXPECT_NE (line.find (";4711;"), std::string::npos) << line;
	for (const char* key :
	     {"\"hid=-2\"", "\"name=Desk 1\"", "\"cat=SPK\"", "\"pid=P-1\"", "\"opt=256\"", "\"udp=4712\""})
		EXPECT_NE (line.find (key), std::string::npos) << key << " in " << line;
	EXPECT_EQ (line.find ("cid="), std::string::npos) << line;
	discovery.unpublish (handle);
	EXPECT_EQ (discovery.countRecords (), 0);
}

TEST_F (AvahiDaemon, DISABLED_AvahiPublishedServiceIsResolvedWithItsIdAndPorts)
{
	ASSERT_TRUE (avahi->ready ());
	AvahiTest::Child publisher;
	ASSERT_TRUE (publisher.start ({"avahi-publish", "-s", "Remote Desk", "_kestrova-zqnet._tcp", "4811", "hid=42",
	                               "name=Remote Desk", "cat=SPK", "pid=P-2", "opt=256", "udp=4812", "host=desk.lan"},
	                              avahi->getBusAddress ()));

	DnsSdDiscovery discovery;
	RecordingDiscoveryObserver observer;
	struct InfoKeeper: RecordingDiscoveryObserver
	{
		uint32_t hid = 0, opt = 0;
		uint16_t udp = 0;
		std::string pid;
		// The name check comes before the recording, so a count of one resolved call can only mean
		// a service of this publisher's name. The fields kept below are those a DiscoveryCall
		// lacks.
		void onServiceResolved (DiscoveryHandle handle, const DiscoveryInfo& info, bool isLocal) override
		{
			// Another test's service may still be listed for a moment.
			if (std::strcmp (info.name, "Remote Desk") != 0)
				return;
			RecordingDiscoveryObserver::onServiceResolved (handle, info, isLocal);
			hid = info.hid;
			opt = info.opt;
			udp = info.udpPort;
			pid = info.pid;
		}
	} keeper;
	discovery.setObserver (&keeper);
	ASSERT_TRUE (discovery.start (false));
	discovery.startBrowsing ();
	ASSERT_EQ (discovery.getServiceRefs ().count (), 1);
	ASSERT_TRUE (runLoop (discovery, {&publisher}, [&] { return keeper.count ("resolved") == 1; }));
	// Calls of another kind (an earlier test's service leaving) may come first.
	auto resolved = std::find_if (keeper.calls.begin (), keeper.calls.end (),
	                              [] (const DiscoveryTest::DiscoveryCall& c) { return c.what == "resolved"; });
	ASSERT_NE (resolved, keeper.calls.end ());
	const DiscoveryTest::DiscoveryCall& call = *resolved;
	EXPECT_EQ (call.name, "Remote Desk");
	EXPECT_EQ (call.cat, "SPK");
	EXPECT_EQ (call.tcpPort, 4811);
	EXPECT_EQ (call.hostName, "desk.lan");
	EXPECT_FALSE (call.address.empty ());
	EXPECT_EQ (keeper.hid, 42u);
	EXPECT_EQ (keeper.opt, 256u);
	EXPECT_EQ (keeper.udp, 4812);
	EXPECT_EQ (keeper.pid, "P-2");

	// The publisher gone, the service is removed.
	DiscoveryHandle handle = call.handle;
	// The handle was copied first because call refers into keeper.calls, which can reallocate
	// while the loop records more.
	publisher.stop ();
	ASSERT_TRUE (runLoop (discovery, {}, [&] {
		// Both kind and handle are compared, as removals of other services are recorded too.
		for (const DiscoveryTest::DiscoveryCall& entry : keeper.calls)
			if (entry.what == "removed" && entry.handle == handle)
				return true;
		return false;
	}));
	discovery.stopBrowsing ();
	EXPECT_EQ (discovery.getServiceRefs ().count (), 0);
}
