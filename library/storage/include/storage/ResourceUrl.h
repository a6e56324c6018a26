#pragma once
// A resource file of a module: protocol "resource", the module's identifier
// as host.

#include "storage/Url.h"

class ResourceUrl: public Url
{
public:
	ResourceUrl (const String& path, int32_t type = kDetectType);
	ResourceUrl (const void* module, const String& path, int32_t type = kDetectType);
};
