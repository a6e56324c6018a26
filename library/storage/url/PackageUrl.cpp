/*
 * Builds Urls with the "package" protocol and a package id as host.
 */
#include "storage/PackageUrl.h"

PackageUrl::PackageUrl (const String& packageId, const String& newPath, int32_t typeArgument)
{
	protocol = String ("package");
	host = packageId;
	setPath (newPath, typeArgument);
}
