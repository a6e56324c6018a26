/*
 * Accepts locations whose host differs from the stored one or, when inverted, those whose host
 * equals it.
 */
#include "storage/HostFilter.h"
#include "storage/IUrl.h"

tresult HostFilter::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IFileFilter)
	return Object::queryInterface (iid, object);
}

bool HostFilter::matches (IUrl& url)
{
	bool differs = url.getHost () != host;
	return invert ? !differs : differs;
}
