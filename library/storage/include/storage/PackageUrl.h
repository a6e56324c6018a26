#pragma once
// A location inside a package: protocol "package", the package id as host.

#include "storage/Url.h"

class PackageUrl: public Url
{
public:
	PackageUrl (const String& packageId, const String& path = String (), int32_t type = kDetectType);
};
