#pragma once
// A discovery service over DNS-SD: publishes the node's servers as services
// of the type _kestrova-zqnet._tcp. with their description in a TXT record,
// browses for other nodes' services, resolves them and tells the observer.
// Every reply is handled inside tick, on the calling thread. The network
// manager uses the UDP discovery; this one can stand in for it.

#include "discovery/DiscoveryEntry.h"
#include "discovery/IDiscoveryService.h"
#include "sockets/DnsSd.h"
#include "sockets/TxtRecord.h"
#include "sockets/ZQHeapObject.h"

#include "core/portable/Vector.h"

#include <cstdint>

namespace ZQ {

/** A registration of this node or a resolved remote service: the handle the observer sees. */
struct DnsSdRecord: DiscoveryEntry
{
	static constexpr int32_t kNameSize = 128;
	char instanceName[kNameSize] = {};
	DnsSdServiceRef serviceRef = nullptr; ///< of a registration; null for a remote service
};

class DnsSdDiscovery: public IDiscoveryService,
					  public IDnsSdRegisterListener,
					  public IDnsSdBrowseListener,
					  public ZQHeapObject
{
public:
	static constexpr const char* kServiceWord = "kestrova-zqnet";

	DnsSdDiscovery () = default;
	virtual ~DnsSdDiscovery ();

	DnsSdDiscovery (const DnsSdDiscovery&) = delete;
	DnsSdDiscovery& operator= (const DnsSdDiscovery&) = delete;

	// IDiscoveryService
	void setObserver (IDiscoveryObserver* observer) override { this->observer = observer; }
	bool start (bool) override { return dnsSdAvailable (); }
	void stop () override;
	void startBrowsing () override;
	void stopBrowsing () override;
	void rescan (bool) override {}
	bool publish (DiscoveryHandle& handle, const DiscoveryInfo& description, uint32_t flags) override;
	void unpublish (DiscoveryHandle handle) override;
	void rename (DiscoveryHandle, const char*) override {}
	bool tick () override;

	// IDnsSdRegisterListener
	void registered (DnsSdServiceRef ref, const DnsSdServiceInfo& service) override;
	void registrationFailed (DnsSdServiceRef, int32_t) override {}
	// IDnsSdBrowseListener
	void serviceResolved (DnsSdServiceRef ref, const DnsSdServiceInfo& service) override;
	void serviceRemoved (DnsSdServiceRef ref, const DnsSdServiceInfo& service) override;
	/** Resolves run in tick's processing like every other reference. */
	bool keepResolve (DnsSdServiceRef ref) override { return serviceRefs.add (ref); }
	void resolveEnded (DnsSdServiceRef ref) override { endedResolves.add (ref); }

	/** The TXT record of a description: hid, name, cat, cid (left out when empty), pid, opt, udp. */
	static void buildTxt (TxtRecordBuilder& builder, const DiscoveryInfo& description);

	/** The texts that a resolved service's TXT record gives a DiscoveryInfo. */
	struct TxtTexts
	{
		char name[kTxtValueSize] = {};
		char cat[kTxtValueSize] = {};
		char cid[kTxtValueSize] = {};
		char pid[kTxtValueSize] = {};
		char host[kTxtValueSize] = {};
	};
	/** Reads the keys into info (texts kept in texts); missing keys give 0 and empty texts. */
	static void readTxt (const TxtRecordReader& txt, DiscoveryInfo& info, TxtTexts& texts);

	int32_t countRecords () const { return records.count (); }
	/** The references that tick processes: the browse and each registration. */
	const Core::Vector<DnsSdServiceRef>& getServiceRefs () const { return serviceRefs; }

private:
	IDiscoveryObserver* observer = nullptr;
	DnsSdServiceRef browseRef = nullptr;
	Core::Vector<DnsSdServiceRef> serviceRefs {5};
	Core::Vector<DnsSdRecord*> records {5};
	Core::Vector<DnsSdServiceRef> endedResolves {5}; ///< released when the processing returns

	DnsSdRecord* findByName (const char* instanceName) const;
};

} // namespace ZQ
