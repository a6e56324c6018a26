// Every archive writer refuses a tree deeper than its reader takes: a save
// that answers true always reads back.

#include "storage/AttributeQueue.h"
#include "storage/StorageTestSupport.h"
#include "storage/XmlArchive.h"

#include <gtest/gtest.h>

namespace {

/** A chain of nested lists, levels deep below the root list. */
AutoPtr<Attributes> chain (int levels)
{
	AutoPtr<Attributes> root (new Attributes);
	Attributes* at = root;
	for (int i = 0; i < levels; i++)
	{
		AutoPtr<Attributes> child (new Attributes);
		at->setAttribute ("c", Variant (child->asUnknown ()), IAttributeList::kShare);
		at = child;
	}
	at->setAttribute ("leaf", Variant (int32_t (1)));
	return root;
}

template<class ArchiveClass>
bool writes (Attributes& tree, std::string* bytes = nullptr)
{
	AutoPtr<StorageTest::MemoryStreamObject> stream (new StorageTest::MemoryStreamObject);
	ArchiveClass archive (stream);
	bool ok = archive.writeAttributes ("Root", tree);
	if (bytes)
		*bytes = StorageTest::contents (*stream);
	return ok;
}

/** The deepest chain the writer takes, found by bisection. */
template<class ArchiveClass>
int deepestWritten (int limit)
{
	int low = 0, high = limit;
	while (low < high)
	{
		int middle = (low + high + 1) / 2;
		AutoPtr<Attributes> tree (chain (middle));
		if (writes<ArchiveClass> (*tree))
			low = middle;
		else
			high = middle - 1;
	}
	return low;
}

template<class ArchiveClass>
void expectDeepestReadsBack (int refused)
{
	const int deepest = deepestWritten<ArchiveClass> (5000);
	EXPECT_LT (deepest, refused);
	EXPECT_GT (deepest, 200);
	std::string bytes;
	AutoPtr<Attributes> tree (chain (deepest));
	ASSERT_TRUE (writes<ArchiveClass> (*tree, &bytes));
	AutoPtr<Attributes> back (new Attributes);
	AutoPtr<StorageTest::MemoryStreamObject> stream (StorageTest::streamOf (bytes));
	ArchiveClass archive (stream);
	EXPECT_TRUE (archive.readAttributes ("Root", *back));
	// A queue one level further down is refused as well.
	Attributes* at = tree;
	for (int i = 0; i < deepest; i++)
	{
		Variant child;
		at->getAttribute (child, "c");
		at = unknownCast<Attributes> (child.getObject ());
	}
	at->queueAttribute ("q", Variant (int32_t (1)));
	EXPECT_FALSE (writes<ArchiveClass> (*tree));
}

} // namespace

TEST (ArchiveDepth, WritersRefuseWhatTheirReadersWouldRefuse)
{
	AutoPtr<Attributes> deep (chain (300));
	EXPECT_FALSE (writes<XmlArchive> (*deep));
	AutoPtr<Attributes> deeper (chain (1000));
	EXPECT_FALSE (writes<JsonArchive> (*deeper));
	EXPECT_FALSE (writes<UBJsonArchive> (*deeper));

	{
		SCOPED_TRACE ("XML");
		expectDeepestReadsBack<XmlArchive> (300);
	}
	{
		SCOPED_TRACE ("JSON");
		expectDeepestReadsBack<JsonArchive> (1000);
	}
	{
		SCOPED_TRACE ("UBJSON");
		expectDeepestReadsBack<UBJsonArchive> (1000);
	}
}
