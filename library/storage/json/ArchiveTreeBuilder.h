#pragma once
// The tree builder of one archive read: when it goes, typed objects are
// resolved in the root if the archive reads them.

#include "storage/AttributeTreeBuilder.h"

class Archive;
class Attribute;
class AttributeQueue;

class ArchiveTreeBuilder: public AttributeTreeBuilder
{
public:
	ArchiveTreeBuilder (Attributes& root, Archive& archive);
	~ArchiveTreeBuilder () override;

	/** Post-order: nested lists first, then the list itself becomes an object
	    where it names a class in "__typeid". Lists held in lists are not searched. */
	static void resolveTypedObjects (Attributes& list, Archive& archive);

private:
	Archive& archive;

	/** False when the list names no class; else true, with the loaded object
	    (one reference) or null in out. */
	static bool makeTypedObject (Attributes& list, Archive& archive, Object*& out);
	static void resolveElement (Attribute& item, Archive& archive);
};
