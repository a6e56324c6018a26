#include "netinfo/LocalNetworkInfo.h"

#include "SocketTestSupport.h"

#include <gtest/gtest.h>

using namespace ZQ;

using namespace SocketTest;

namespace {

// Ticks until one refreshes; answers how many calls that took.
int ticksUntilRefresh (LocalNetworkInfo& info, int limit)
{
	for (int i = 1; i <= limit; i++)
		if (info.tick ())
			return i;
	// Running into the limit gives -1, so a refresh that never comes fails the comparison instead
	// of hanging the test.
	return -1;
}

} // namespace

TEST (NetworkInfo, TickRefreshesFirstThenEveryPeriodPlusTwoCallsAndAtOnceAfterInvalidate)
{
	ReportCollector collector;
	LocalNetworkInfo info;
	info.setRefreshPeriod (3);
	EXPECT_EQ (ticksUntilRefresh (info, 1), 1) << "an empty list is read at the first tick";
	// Counting starts after the call that refreshed: with period 3, four calls answer false and
	// the fifth true, 3 + 2.
	EXPECT_EQ (ticksUntilRefresh (info, 20), 5);
	EXPECT_EQ (ticksUntilRefresh (info, 20), 5);
	// One call into a new period, four more would be needed; only the invalidate can make the next
	// call refresh.
	info.tick ();
	info.invalidate ();
	EXPECT_EQ (ticksUntilRefresh (info, 20), 1);
	EXPECT_TRUE (ReportCollector::texts ().empty ()) << "the first refresh and unchanged lists report nothing";
	EXPECT_FALSE (info.hasInterfacesChanged ());
}

TEST (NetworkInfo, AnyAddressOnlyListsTheSingleAnyAddress)
{
	LocalNetworkInfo info;
	info.setAnyAddressOnly (true);
	// Set as well to show that the any-address mode wins over the per-interface mode.
	info.setPerInterface (true);
	const LocalNetworkInfo::AddressList& list = info.refresh (true);
	ASSERT_EQ (list.count, 1);
	EXPECT_TRUE (list.addresses[0].isAnyAddress ());
	EXPECT_STREQ (info.getPrimaryAddressText (), "0.0.0.0");
}

TEST (NetworkInfo, LocalAddressesAreLoopbackAndTheListedOnesWhateverThePort)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	LocalNetworkInfo info;
	SocketAddress ipv6Loopback;
	ipv6Loopback.family = kFamilyIPv6;
	ipv6Loopback.address[15] = 1;
	SocketAddress listed = namespaceAddress ();
	// The port must play no part in the comparison, so the listed address gets one it does not
	// have in the list.
	listed.port = 4711;

	struct Case
	{
		SocketAddress address;
		bool local;
	};
	const Case cases[] = {{SocketAddress::ipv4 (127, 0, 0, 1), true},
	                      {ipv6Loopback, true},
	                      {SocketAddress::ipv4 (127, 0, 0, 2), false},
	                      {listed, true},
	                      {SocketAddress::ipv4 (10, 250, 0, 2), false}};
	for (const Case& c : cases)
		EXPECT_EQ (info.isLocalAddress (c.address), c.local)
			<< int (c.address.address[0]) << "." << int (c.address.address[3]);

	EXPECT_TRUE (info.isLocalHostName ("localhost"));
	EXPECT_TRUE (info.isLocalHostName ("127.0.0.1"));
	EXPECT_TRUE (info.isLocalHostName ("10.250.0.1"));
	EXPECT_FALSE (info.isLocalHostName ("10.250.0.9"));
	char text[kAddressTextSize];
	info.getLocalHostText (text);
	EXPECT_STREQ (text, "10.250.0.1");
	EXPECT_STREQ (info.getPrimaryAddressText (), "10.250.0.1");
}

TEST (NetworkInfo, AddedSubnetIsReportedOnceInPerInterfaceMode)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	ReportCollector collector;
	LocalNetworkInfo info;
	info.setPerInterface (true);
	info.setRefreshPeriod (3);
	// The first refresh sets the list that later ones are compared with, and reports nothing
	// itself.
	info.tick ();
	ASSERT_EQ (info.getAddressList ().count, 1);

	{
		// The address lasts as long as this object, so the end of the block is the second change,
		// with its own report.
		ExtraAddress second ("10.251.0.5/24");
		ASSERT_TRUE (second.isAdded ());
		EXPECT_EQ (ticksUntilRefresh (info, 20), 5);
		EXPECT_TRUE (info.hasInterfacesChanged ());
		ASSERT_EQ (ReportCollector::texts ().size (), 1u);
		EXPECT_EQ (ReportCollector::texts ()[0],
		           "IP address change detected from \"eth0=10.250.0.1\" to \"eth0=10.250.0.1;eth1=10.251.0.5\"\n");
		info.tick ();
		EXPECT_FALSE (info.hasInterfacesChanged ()) << "raised for one pass only";
	}
	info.invalidate ();
	info.tick ();
	EXPECT_TRUE (info.hasInterfacesChanged ());
	EXPECT_EQ (ReportCollector::texts ().size (), 2u);
}

TEST (NetworkInfo, SecondAddressInSingleModeChangesNothing)
{
	if (!insidePrivateNamespace ())
		GTEST_SKIP () << "needs the private test namespace";
	ReportCollector collector;
	LocalNetworkInfo info;
	// Per-interface mode is left off, so one address stands for the host and a second one makes no
	// difference.
	info.tick ();
	ExtraAddress second ("10.251.0.5/24");
	info.invalidate ();
	info.tick ();
	EXPECT_FALSE (info.hasInterfacesChanged ());
	EXPECT_TRUE (ReportCollector::texts ().empty ());
}

TEST (NetworkInfo, ListTextIsCutAt255Characters)
{
	// One entry takes 45 characters: "eth0=" 5, the address 39, the semicolon 1. Five entries make
	// 225, so the cut at 255 falls 30 characters into the sixth.
	LocalNetworkInfo::AddressList list;
	for (int i = 0; i < LocalNetworkInfo::kMaxAddresses; i++)
	{
		list.addresses[i].family = kFamilyIPv6;
		addressFromText (list.addresses[i], "fe80:1234:5678:9abc:def0:1234:5678:9abc");
	}
	list.count = LocalNetworkInfo::kMaxAddresses;
	char text[LocalNetworkInfo::kListTextSize];
	list.toText (text);
	EXPECT_EQ (std::string (text).size (), 255u);
	EXPECT_EQ (std::string (text).rfind ("eth0=fe80:1234:5678:9abc:def0:1234:5678:9abc;eth1=", 0), 0u);

	LocalNetworkInfo::AddressList portOnly = list;
	portOnly.addresses[3].port = 99;
	EXPECT_FALSE (portOnly.differsFrom (list)) << "a port alone is no change";
}
