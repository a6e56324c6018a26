/*
 * Carries a server id as the decimal host part of a URL: the constructor writes it and serverIdOf
 * reads it back, with 0 for a host that holds no valid id.
 */
#include "client/DeviceFileUrl.h"

#include <cerrno>
#include <cstdlib>

DEFINE_CLASS_ABSTRACT (DeviceFileUrl, Url, "DeviceFileUrl");

namespace {

String decimal (uint32_t value)
{
	String text;
	text.appendIntValue (value);
	return text;
}

} // namespace

DeviceFileUrl::DeviceFileUrl (uint32_t serverId, const String& path, int32_t pathType)
: Url (String ("zqnet"), decimal (serverId), path, pathType)
{}

DeviceFileUrl::~DeviceFileUrl () = default;

uint32_t DeviceFileUrl::serverIdOf (const IUrl& url)
{
	MutableCString host (url.getHost (), TextEncoding::kASCII);
	const char* text = host.str ();
	if (text == nullptr || *text == 0)
		return 0;
	char* end = nullptr;
	// strtoull reports overflow through errno, so an older error must be cleared first. "12x"
	// fails because *end is 'x', and 4294967296 fails the 32-bit limit.
	errno = 0;
	unsigned long long value = std::strtoull (text, &end, 10);
	if (errno != 0 || *end != 0 || value > 0xFFFFFFFFull)
		return 0;
	return uint32_t (value);
}
