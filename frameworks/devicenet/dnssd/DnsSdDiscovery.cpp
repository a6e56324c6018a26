/*
 * Announces this node's servers over DNS-SD and keeps records of them and of the remote services
 * it finds. The daemon references of registrations, the browse and running resolves go into
 * serviceRefs; tick passes that list to dnsSdProcess, and the replies come back through
 * registered, serviceResolved and serviceRemoved. A record with a serviceRef is a registration,
 * one without is remote. Both kinds share one list, where the instance name tells a known service
 * from a new one.
 */
#include "dnssd/DnsSdDiscovery.h"

#include <cstdio>
#include <cstring>

namespace ZQ {

namespace {

// Cuts a name to 127 bytes plus the zero; null becomes an empty name.
void copyName (char (&target)[DnsSdRecord::kNameSize], const char* name)
{
	std::snprintf (target, sizeof (target), "%s", name ? name : "");
}

// Browse and registration both start from this, so a node looks for the same type it publishes.
DnsSdServiceInfo serviceType ()
{
	DnsSdServiceInfo info;
	info.serviceWord = DnsSdDiscovery::kServiceWord;
	info.protocol = kDnsSdProtocolTcp;
	return info;
}

} // namespace

DnsSdDiscovery::~DnsSdDiscovery ()
{
	// Unlike stop, the end of the service also ends its registrations and browse at the daemon.
	for (int32_t i = 0; i < serviceRefs.count (); i++)
		dnsSdRelease (serviceRefs[i]);
	serviceRefs.removeAll ();
	// The browse reference is also in serviceRefs, so the loop has already released it.
	browseRef = nullptr;
	for (int32_t i = 0; i < records.count (); i++)
		delete records[i];
}

// Drops the records without telling the observer; serviceRefs keeps its entries, so tick goes on
// processing them.
void DnsSdDiscovery::stop ()
{
	for (int32_t i = 0; i < records.count (); i++)
		delete records[i];
	records.removeAll ();
}

void DnsSdDiscovery::startBrowsing ()
{
	if (browseRef)
		return;
	DnsSdServiceRef ref = nullptr;
	if (!dnsSdBrowse (ref, serviceType (), this))
		return;
	// A reference outside the list would never be processed by tick, so it is given up; browseRef
	// stays null and a later call can try again.
	if (!serviceRefs.add (ref))
	{
		dnsSdRelease (ref);
		return;
	}
	browseRef = ref;
}

void DnsSdDiscovery::stopBrowsing ()
{
	if (browseRef == nullptr)
		return;
	dnsSdRelease (browseRef);
	serviceRefs.remove (browseRef);
	browseRef = nullptr;
}

void DnsSdDiscovery::buildTxt (TxtRecordBuilder& builder, const DiscoveryInfo& description)
{
	// An id above INT32_MAX goes out negative and the cast in readTxt restores it: 0xFFFFFFFF
	// becomes -1, then 0xFFFFFFFF again.
	builder.setIntValue ("hid", int32_t (description.hid));
	builder.setValue ("name", description.name ? description.name : "");
	builder.setValue ("cat", description.cat ? description.cat : "");
	if (description.cid && description.cid[0])
		builder.setValue ("cid", description.cid);
	builder.setValue ("pid", description.pid ? description.pid : "");
	builder.setIntValue ("opt", int32_t (description.opt));
	builder.setIntValue ("udp", description.udpPort);
}

void DnsSdDiscovery::readTxt (const TxtRecordReader& txt, DiscoveryInfo& info, TxtTexts& texts)
{
	int64_t number = 0;
	txt.intValue ("hid", number);
	info.hid = uint32_t (number);
	txt.intValue ("opt", number);
	info.opt = uint32_t (number);
	txt.intValue ("udp", number);
	info.udpPort = uint16_t (number);
	txt.value ("name", texts.name);
	txt.value ("cat", texts.cat);
	txt.value ("cid", texts.cid);
	txt.value ("pid", texts.pid);
	txt.value ("host", texts.host);
	// From here info points into texts, so the caller must keep texts alive as long as it uses
	// info.
	info.name = texts.name;
	info.cat = texts.cat;
	info.cid = texts.cid;
	info.pid = texts.pid;
	info.hostName = texts.host;
}

bool DnsSdDiscovery::publish (DiscoveryHandle& handle, const DiscoveryInfo& description, uint32_t)
{
	TxtRecordBuilder builder;
	buildTxt (builder, description);
	TxtRecordReader txt = builder.bytes ();
	DnsSdServiceInfo service = serviceType ();
	service.instanceName = description.name;
	// An empty address lets the daemon name this machine.
	service.host = description.address && description.address[0] ? description.address : nullptr;
	service.port = description.tcpPort;
	service.txt = &txt;
	DnsSdServiceRef ref = nullptr;
	if (!dnsSdRegister (ref, service, this))
		return false;
	auto* record = new (std::nothrow) DnsSdRecord;
	// Without a record the insert is not tried, so ref is in no list yet and releasing it is
	// enough.
	if (record == nullptr || !serviceRefs.insertAt (0, ref))
	{
		delete record;
		dnsSdRelease (ref);
		return false;
	}
	record->own = true;
	copyName (record->instanceName, description.name);
	// The reply in tick finds the record by this reference.
	record->serviceRef = ref;
	if (!records.add (record))
	{
		serviceRefs.remove (ref);
		dnsSdRelease (ref);
		delete record;
		return false;
	}
	handle = record;
	return true;
}

void DnsSdDiscovery::unpublish (DiscoveryHandle handle)
{
	auto* record = static_cast<DnsSdRecord*> (handle);
	// Only the pointer is compared, so a handle that has left the list is ignored without being
	// read.
	if (record == nullptr || !records.contains (record))
		return;
	if (record->serviceRef)
	{
		dnsSdRelease (record->serviceRef);
		serviceRefs.remove (record->serviceRef);
	}
	records.remove (record);
	delete record;
}

bool DnsSdDiscovery::tick ()
{
	if (serviceRefs.isEmpty ())
		return false;
	// A copy: a listener may publish or release while the replies are handled.
	Core::Vector<DnsSdServiceRef> ready (serviceRefs);
	bool processed = dnsSdProcess (&ready[0], ready.count ());
	// References of ended resolves are still in the copy that dnsSdProcess works on, so they are
	// released only after it returns.
	for (int32_t i = 0; i < endedResolves.count (); i++)
	{
		serviceRefs.remove (endedResolves[i]);
		dnsSdRelease (endedResolves[i]);
	}
	endedResolves.removeAll ();
	return processed;
}

DnsSdRecord* DnsSdDiscovery::findByName (const char* instanceName) const
{
	for (int32_t i = 0; i < records.count (); i++)
		if (std::strcmp (records.at (i)->instanceName, instanceName ? instanceName : "") == 0)
			return records.at (i);
	return nullptr;
}

void DnsSdDiscovery::registered (DnsSdServiceRef ref, const DnsSdServiceInfo& service)
{
	for (int32_t i = 0; i < records.count (); i++)
		if (records[i]->serviceRef == ref)
		{
			// The daemon may settle on another name, such as "Desk (2)" for "Desk". Storing it
			// lets serviceResolved recognize this node's own service.
			copyName (records[i]->instanceName, service.instanceName);
			if (observer)
				observer->onRegistrationReply (records[i]);
			return;
		}
}

void DnsSdDiscovery::serviceResolved (DnsSdServiceRef, const DnsSdServiceInfo& service)
{
	// Also skips this node's own registrations when the browse finds them.
	if (findByName (service.instanceName))
		return;
	DiscoveryInfo info;
	// The texts live on the stack, so the observer must copy what it wants to keep before its
	// callback returns.
	TxtTexts texts;
	if (service.txt)
		readTxt (*service.txt, info, texts);
	else
		info.name = info.cat = info.cid = info.pid = info.hostName = "";
	info.size = 48;
	info.address = service.host ? service.host : "";
	info.tcpPort = service.port;

	auto* record = new (std::nothrow) DnsSdRecord;
	if (record == nullptr)
		return;
	copyName (record->instanceName, service.instanceName);
	if (!records.add (record))
	{
		delete record;
		return;
	}
	// The record is listed before the observer learns of it, so the handle already works in
	// unpublish.
	if (observer)
		observer->onServiceResolved (record, info, false);
}

void DnsSdDiscovery::serviceRemoved (DnsSdServiceRef, const DnsSdServiceInfo& service)
{
	// A registration of this node is ended by unpublish only.
	DnsSdRecord* record = findByName (service.instanceName);
	if (record == nullptr || record->serviceRef)
		return;
	if (observer)
		observer->onServiceRemoved (record);
	records.remove (record);
	delete record;
}

} // namespace ZQ
