#include "storage/UrlListIterator.h"

UrlListIterator::~UrlListIterator ()
{
	for (int32_t i = 0; i < urls.count (); i++)
		urls[i]->release ();
}

tresult UrlListIterator::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IIterator)
	QUERY_INTERFACE (IUrlIterator)
	return Object::queryInterface (iid, object);
}

bool UrlListIterator::add (Url* url)
{
	if (url == nullptr)
		return false;
	if (!urls.add (url))
	{
		url->release ();
		return false;
	}
	return true;
}

Url* UrlListIterator::next ()
{
	if (position < 0 || position >= urls.count ())
		return nullptr;
	return urls[position++];
}

Url* UrlListIterator::previous ()
{
	if (position < 0 || position >= urls.count ())
		return nullptr;
	return urls[position--];
}

IUnknown* UrlListIterator::nextUnknown ()
{
	Url* url = next ();
	return url ? url->asUnknown () : nullptr;
}

IUrl* UrlListIterator::nextUrl ()
{
	Url* url = next ();
	return url ? static_cast<IUrl*> (url) : nullptr;
}
