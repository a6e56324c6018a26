#pragma once
// Thin wrappers over the platform's DNS Service Discovery client: browsing for
// a service type (each service found is resolved at once), registering a
// service, and processing the replies. Listener calls happen synchronously on
// the thread that calls dnsSdProcess. When the platform's discovery daemon is
// not reachable, browsing and registering answer false.
//
// The service type text is "_<word>._tcp." for protocol 6 and "_<word>._udp."
// otherwise; replies carry it back, and the word and protocol are read from it.

#include "sockets/TxtRecord.h"

#include <cstdint>

namespace ZQ {

/** A service reference of the platform, opaque to its users. */
struct DnsSdServiceRefHandle;
using DnsSdServiceRef = DnsSdServiceRefHandle*;

/** Protocol codes of a service type. */
enum : int32_t
{
	kDnsSdProtocolTcp = 6,
	kDnsSdProtocolUdp = 17
};

/** What the wrappers take and hand to their listeners. */
struct DnsSdServiceInfo
{
	const char* serviceWord = nullptr; ///< e.g. "kestrova-zqnet"
	int32_t protocol = kDnsSdProtocolTcp;
	const char* instanceName = nullptr;
	const char* host = nullptr;           ///< target host of a resolved service; optional when registering
	uint16_t port = 0;                    ///< host byte order
	const TxtRecordReader* txt = nullptr; ///< optional when registering
};

class IDnsSdBrowseListener
{
public:
	/** A service was found and resolved: every field is filled. */
	virtual void serviceResolved (DnsSdServiceRef ref, const DnsSdServiceInfo& service) = 0;
	/** A service went away: word, protocol and instance name are filled. */
	virtual void serviceRemoved (DnsSdServiceRef ref, const DnsSdServiceInfo& service) = 0;

	/** A found service's resolve was started. Answer true to process the
	    resolve reference in the listener's own loop (with dnsSdProcess) until
	    resolveEnded; false resolves at once, waiting inside the browse reply,
	    which some platforms never answer while a browse reply is handled. */
	virtual bool keepResolve (DnsSdServiceRef) { return false; }
	/** A kept resolve has answered (or failed): release it once the processing returns. */
	virtual void resolveEnded (DnsSdServiceRef) {}

protected:
	~IDnsSdBrowseListener () = default;
};

class IDnsSdRegisterListener
{
public:
	/** The registration holds; the instance name is the one registered, which
	    the platform may have changed to resolve a name conflict. */
	virtual void registered (DnsSdServiceRef ref, const DnsSdServiceInfo& service) = 0;
	virtual void registrationFailed (DnsSdServiceRef ref, int32_t errorCode) = 0;

protected:
	~IDnsSdRegisterListener () = default;
};

/** Browses all interfaces in the default domain for the type of the info's word
    and protocol. On success ref is the browse to process and release; on failure it is null. */
bool dnsSdBrowse (DnsSdServiceRef& ref, const DnsSdServiceInfo& type, IDnsSdBrowseListener* listener);

/** Registers the service on all interfaces in the default domain. A null host
    means this machine; a null TXT view registers an empty record. */
bool dnsSdRegister (DnsSdServiceRef& ref, const DnsSdServiceInfo& service, IDnsSdRegisterListener* listener);

/** Ends a browse or registration. A null ref is ignored. */
void dnsSdRelease (DnsSdServiceRef ref);

/** Processes the replies of every ref that has one waiting, without waiting
    itself. True when any was processed. */
bool dnsSdProcess (const DnsSdServiceRef refs[], int32_t count);

/** DNS-SD is built in. */
bool dnsSdAvailable ();

/** The reply handlers, with the platform's arguments in plain types. They are
    what the platform calls back; tests call them directly. */
struct DnsSdReplies
{
	/** Platform flag of a browse reply: the service was added (else removed). */
	static const uint32_t kFlagAdd;

	/** What a resolve started by a browse reply needs to answer the browse listener. */
	struct ResolveContext
	{
		IDnsSdBrowseListener* listener = nullptr;
		DnsSdServiceRef browseRef = nullptr;
		const char* instanceName = nullptr;
		const char* serviceType = nullptr;
		bool kept = false; ///< made by a browse reply and freed with its answer
		char nameCopy[256] = {};
		char typeCopy[kTxtValueSize] = {};
	};

	/** Reads the word (from the second character up to the first ".") and the
	    protocol (6 when the text contains "._tcp", else 17) of a service type
	    text, of which the first 63 characters count. */
	static void parseServiceType (char word[kTxtValueSize], int32_t& protocol, const char* serviceType);

	/** An added service is resolved at once and synchronously; a removed one is
	    reported with serviceRemoved. Replies with an error are ignored. */
	static void browseReply (DnsSdServiceRef ref, uint32_t flags, uint32_t interfaceIndex, int32_t errorCode,
	                         const char* serviceName, const char* serviceType, const char* domain, void* listener);

	/** Reports the resolved service (port in network order on entry) with serviceResolved. */
	static void resolveReply (DnsSdServiceRef ref, uint32_t flags, uint32_t interfaceIndex, int32_t errorCode,
	                          const char* fullName, const char* hostTarget, uint16_t networkPort, uint16_t txtLength,
	                          const uint8_t* txtBytes, void* resolveContext);

	static void registerReply (DnsSdServiceRef ref, uint32_t flags, int32_t errorCode, const char* name,
	                           const char* serviceType, const char* domain, void* listener);
};

} // namespace ZQ
