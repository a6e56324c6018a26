/*
 * Builds "resource" Urls whose host is the identifier of a module; when the caller names no
 * module, the main module is used.
 */
#include "storage/ResourceUrl.h"

#include "platform/system/ModuleServices.h"

ResourceUrl::ResourceUrl (const String& newPath, int32_t typeArgument)
: ResourceUrl (GetMainModule (), newPath, typeArgument)
{}

ResourceUrl::ResourceUrl (const void* module, const String& newPath, int32_t typeArgument)
{
	protocol = String ("resource");
	String identifier;
	GetModuleIdentifier (identifier, module);
	host = identifier;
	setPath (newPath, typeArgument);
}
