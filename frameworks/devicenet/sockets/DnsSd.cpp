/*
 * Connects listener objects to the platform's DNS-SD client. Browsing and registering build a
 * service type text, start the platform operation with the listener as its context, and return an
 * opaque reference. Nothing is reported until the owner passes that reference to dnsSdProcess,
 * which makes the platform call the static callbacks; these forward to DnsSdReplies, which fills a
 * DnsSdServiceInfo and calls the listener. An added service takes one more step, a resolve with a
 * heap context of its own, which is either answered inside the browse reply or kept by the
 * listener for its own loop.
 */
#include "sockets/DnsSd.h"

#include <dns_sd.h>

#include <arpa/inet.h>
#include <poll.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace ZQ {

namespace {

// The two casts are exact inverses. They let the header offer a reference type without including
// the platform's header.
DnsSdServiceRef toHandle (DNSServiceRef ref)
{
	return reinterpret_cast<DnsSdServiceRef> (ref);
}

DNSServiceRef toPlatform (DnsSdServiceRef ref)
{
	return reinterpret_cast<DNSServiceRef> (ref);
}

const char* orEmpty (const char* text)
{
	return text ? text : "";
}

/** "_<word>._tcp." or "_<word>._udp."; false when the word is missing or the text does not fit. */
bool formatServiceType (char (&type)[kTxtValueSize], const DnsSdServiceInfo& info)
{
	if (info.serviceWord == nullptr)
		return false;
	int written = std::snprintf (type, sizeof (type), "_%s._%s.", info.serviceWord,
	                             info.protocol == kDnsSdProtocolTcp ? "tcp" : "udp");
	// snprintf answers the length the whole text needs, so a value at or above the buffer size
	// means it was cut. The word "abc" with TCP gives "_abc._tcp.", the word's length plus seven
	// characters.
	return written > 0 && size_t (written) < sizeof (type);
}

/** The word, protocol and instance name of a reply's service; the word's text is kept in word. */
void describeService (DnsSdServiceInfo& info, char (&word)[kTxtValueSize], const char* serviceType,
                      const char* instanceName)
{
	// The info points into word and at instanceName rather than owning text, so both must outlive
	// its use.
	DnsSdReplies::parseServiceType (word, info.protocol, serviceType);
	info.serviceWord = word;
	info.instanceName = orEmpty (instanceName);
}

// The platform's callbacks, forwarding to the handlers in plain types.

void DNSSD_API onBrowseReply (DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                              DNSServiceErrorType errorCode, const char* serviceName, const char* serviceType,
                              const char* domain, void* context)
{
	DnsSdReplies::browseReply (toHandle (ref), flags, interfaceIndex, errorCode, serviceName, serviceType, domain,
	                           context);
}

void DNSSD_API onResolveReply (DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                               DNSServiceErrorType errorCode, const char* fullName, const char* hostTarget,
                               uint16_t networkPort, uint16_t txtLength, const unsigned char* txtBytes, void* context)
{
	DnsSdReplies::resolveReply (toHandle (ref), flags, interfaceIndex, errorCode, fullName, hostTarget, networkPort,
	                            txtLength, txtBytes, context);
}

void DNSSD_API onRegisterReply (DNSServiceRef ref, DNSServiceFlags flags, DNSServiceErrorType errorCode,
                                const char* name, const char* serviceType, const char* domain, void* context)
{
	DnsSdReplies::registerReply (toHandle (ref), flags, errorCode, name, serviceType, domain, context);
}

} // namespace

//************************************************************************************************
// Wrappers
//************************************************************************************************

bool dnsSdBrowse (DnsSdServiceRef& ref, const DnsSdServiceInfo& type, IDnsSdBrowseListener* listener)
{
	// Cleared first, so that each failing return below leaves the caller with null.
	ref = nullptr;
	char typeText[kTxtValueSize];
	if (!formatServiceType (typeText, type))
		return false;
	DNSServiceRef platformRef = nullptr;
	// The listener pointer itself is the callback context, so the listener has to live until the
	// reference is released.
	DNSServiceErrorType result = DNSServiceBrowse (&platformRef, 0, 0, typeText, nullptr, onBrowseReply, listener);
	if (result != kDNSServiceErr_NoError)
		return false;
	ref = toHandle (platformRef);
	return true;
}

bool dnsSdRegister (DnsSdServiceRef& ref, const DnsSdServiceInfo& service, IDnsSdRegisterListener* listener)
{
	ref = nullptr;
	char typeText[kTxtValueSize];
	if (!formatServiceType (typeText, service))
		return false;
	uint16_t txtLength = service.txt ? service.txt->length : 0;
	// An empty record is passed as a null pointer with length zero, whatever the view's own
	// pointer holds.
	const void* txtBytes = txtLength > 0 ? service.txt->bytes : nullptr;
	DNSServiceRef platformRef = nullptr;
	// The platform expects the port in network byte order, while the info carries it in host
	// order.
	DNSServiceErrorType result =
		DNSServiceRegister (&platformRef, 0, 0, service.instanceName, typeText, nullptr, service.host,
	                        htons (service.port), txtLength, txtBytes, onRegisterReply, listener);
	if (result != kDNSServiceErr_NoError)
		return false;
	ref = toHandle (platformRef);
	return true;
}

void dnsSdRelease (DnsSdServiceRef ref)
{
	if (ref)
		DNSServiceRefDeallocate (toPlatform (ref));
}

bool dnsSdProcess (const DnsSdServiceRef refs[], int32_t count)
{
	// poll rather than select: a descriptor number beyond select's fixed set
	// size must not write past it.
	static constexpr int32_t kMaxRefs = 64;
	if (refs == nullptr || count <= 0)
		return false;
	bool processed = false;
	// Works through the references in groups of 64, so that the arrays can stay on the stack: 100
	// references are polled as 0 to 63, then 64 to 99.
	for (int32_t first = 0; first < count; first += kMaxRefs)
	{
		pollfd entries[kMaxRefs];
		int32_t indexOf[kMaxRefs];
		nfds_t used = 0;
		for (int32_t i = first; i < count && i < first + kMaxRefs; i++)
		{
			int descriptor = refs[i] ? DNSServiceRefSockFD (toPlatform (refs[i])) : -1;
			if (descriptor < 0)
				continue;
			entries[used] = {descriptor, POLLIN, 0};
			// Skipped references leave no gap in entries, so the original index is remembered. For
			// {a, null, b} two entries are polled and indexOf holds 0 and 2.
			indexOf[used] = i;
			used++;
		}
		// The zero timeout makes poll return at once. When nothing is ready, or poll fails, the
		// next group still gets its turn.
		if (used == 0 || ::poll (entries, used, 0) <= 0)
			continue;
		// DNSServiceProcessResult blocks when no reply is waiting, so it is called only for
		// descriptors that poll reported. Errors and hang-ups count too, which lets the library
		// notice a lost connection.
		for (nfds_t e = 0; e < used; e++)
			if (entries[e].revents & (POLLIN | POLLERR | POLLHUP))
			{
				DNSServiceProcessResult (toPlatform (refs[indexOf[e]]));
				processed = true;
			}
	}
	return processed;
}

bool dnsSdAvailable ()
{
	return true;
}

//************************************************************************************************
// DnsSdReplies
//************************************************************************************************

const uint32_t DnsSdReplies::kFlagAdd = kDNSServiceFlagsAdd;

void DnsSdReplies::parseServiceType (char word[kTxtValueSize], int32_t& protocol, const char* serviceType)
{
	// The bounded copy also limits the word: it is shorter than type, so it fits into word with
	// its terminator.
	char type[kTxtValueSize];
	std::snprintf (type, sizeof (type), "%s", orEmpty (serviceType));
	protocol = std::strstr (type, "._tcp") ? kDnsSdProtocolTcp : kDnsSdProtocolUdp;
	// Skips the leading underscore; an empty text stays at its terminator and yields an empty
	// word. For "_abc._tcp." the dot is found three characters on, giving "abc" and protocol 6.
	const char* start = type[0] ? type + 1 : type;
	const char* dot = std::strchr (start, '.');
	size_t wordLength = dot ? size_t (dot - start) : std::strlen (start);
	std::memcpy (word, start, wordLength);
	word[wordLength] = 0;
}

void DnsSdReplies::browseReply (DnsSdServiceRef ref, uint32_t flags, uint32_t interfaceIndex, int32_t errorCode,
                                const char* serviceName, const char* serviceType, const char* domain,
                                void* listenerContext)
{
	IDnsSdBrowseListener* listener = static_cast<IDnsSdBrowseListener*> (listenerContext);
	if (errorCode != kDNSServiceErr_NoError || listener == nullptr)
		return;

	if (flags & kFlagAdd)
	{
		if (serviceName == nullptr || serviceType == nullptr || domain == nullptr)
			return;
		// A failed allocation drops this service instead of throwing an exception through the
		// platform's C callback.
		auto* context = new (std::nothrow) ResolveContext;
		if (context == nullptr)
			return;
		// A kept resolve answers after this reply has returned, so the context holds its own
		// copies of the texts.
		std::snprintf (context->nameCopy, sizeof (context->nameCopy), "%s", serviceName);
		std::snprintf (context->typeCopy, sizeof (context->typeCopy), "%s", serviceType);
		context->listener = listener;
		// serviceResolved reports the browse reference, so a listener can tell which browse found
		// the service; resolveEnded gets the resolve's own reference.
		context->browseRef = ref;
		context->instanceName = context->nameCopy;
		context->serviceType = context->typeCopy;
		DNSServiceRef resolveRef = nullptr;
		if (DNSServiceResolve (&resolveRef, 0, interfaceIndex, serviceName, serviceType, domain, onResolveReply,
		                       context) != kDNSServiceErr_NoError)
		{
			// No resolve was started, so no answer will come to free the context.
			delete context;
			return;
		}
		// The kept flag is set only after this call returns, so the listener must not process the
		// reference from within keepResolve.
		if (listener->keepResolve (toHandle (resolveRef)))
		{
			// The listener processes it; the context goes with the answer.
			context->kept = true;
			return;
		}
		// Resolved at once: this waits for the platform's one answer.
		DNSServiceProcessResult (resolveRef);
		// An answer that is not kept leaves the context alone, so it is freed here, after the
		// reference that points to it is gone.
		DNSServiceRefDeallocate (resolveRef);
		delete context;
		return;
	}

	// A removal needs no resolve: the reply's own type and name are enough to identify the
	// service.
	char word[kTxtValueSize];
	DnsSdServiceInfo info;
	describeService (info, word, serviceType, serviceName);
	listener->serviceRemoved (ref, info);
}

void DnsSdReplies::resolveReply (DnsSdServiceRef ref, uint32_t, uint32_t, int32_t errorCode, const char*,
                                 const char* hostTarget, uint16_t networkPort, uint16_t txtLength,
                                 const uint8_t* txtBytes, void* resolveContext)
{
	ResolveContext* context = static_cast<ResolveContext*> (resolveContext);
	if (context == nullptr || context->listener == nullptr)
		return;
	if (errorCode != kDNSServiceErr_NoError)
	{
		// Only a kept resolve ends here. Otherwise browseReply is still waiting further up the
		// stack and frees both the reference and the context.
		if (context->kept)
		{
			context->listener->resolveEnded (ref);
			delete context;
		}
		return;
	}

	char word[kTxtValueSize];
	// Without bytes the length is forced to zero, so the reader never has a length with no data
	// behind it.
	TxtRecordReader txt {txtBytes, uint16_t (txtBytes ? txtLength : 0)};
	DnsSdServiceInfo info;
	describeService (info, word, context->serviceType, context->instanceName);
	info.host = orEmpty (hostTarget);
	// Port 8080 is 0x1F90; a little-endian machine sees the network form as 36895 until it is
	// swapped.
	info.port = ntohs (networkPort);
	info.txt = &txt;
	// The word, the TXT view and the info live on this stack frame, so the listener must copy
	// whatever it wants to keep.
	context->listener->serviceResolved (context->browseRef, info);
	if (context->kept)
	{
		context->listener->resolveEnded (ref);
		delete context;
	}
}

void DnsSdReplies::registerReply (DnsSdServiceRef ref, uint32_t, int32_t errorCode, const char* name,
                                  const char* serviceType, const char*, void* listenerContext)
{
	IDnsSdRegisterListener* listener = static_cast<IDnsSdRegisterListener*> (listenerContext);
	if (listener == nullptr)
		return;
	if (errorCode != kDNSServiceErr_NoError)
	{
		listener->registrationFailed (ref, errorCode);
		return;
	}
	char word[kTxtValueSize];
	DnsSdServiceInfo info;
	// The name comes from the reply, not from the request, so a name changed by the platform
	// reaches the listener.
	describeService (info, word, serviceType, name);
	listener->registered (ref, info);
}

} // namespace ZQ
