#include "storage/UrlListIterator.h"
#include "storage/Url.h"

UrlListIterator::UrlListIterator (ObjectList* newList)
: list (newList ? newList : UrlListIterator::newList ()),
  inner (list->newIterator ())
{}

tresult UrlListIterator::queryInterface (UIDRef iid, void** object)
{
	QUERY_INTERFACE (IUrlIterator)
	return Iterator::queryInterface (iid, object);
}

IUrl* UrlListIterator::nextUrl ()
{
	// Only Urls are handed out; anything else in the list is passed over.
	while (Object* object = inner->next ())
		if (object->canCast (Url::classRecord))
			return static_cast<Url*> (object);
	return nullptr;
}

ObjectList* UrlListIterator::newList ()
{
	auto* list = new ObjectList;
	list->setObjectCleanup (true);
	return list;
}
