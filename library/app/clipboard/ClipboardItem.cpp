#include "app/ClipboardItem.h"

#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

DEFINE_CLASS_ABSTRACT (ClipboardItem, Object, "ClipboardItem");

namespace {

constexpr uint32_t kDataGrowthStep = 8192;

/** The archive context of a store or a restore: the filter under "filter". */
AutoPtr<Attributes> makeContext (Object* filter)
{
	AutoPtr<Attributes> context (new Attributes);
	context->setAttribute ("filter", Variant (filter ? filter->asUnknown () : nullptr), IAttributeList::kShare);
	return context;
}

} // namespace

ClipboardItem::ClipboardItem ()
: data (new Core::IO::MemoryStreamObject (kDataGrowthStep))
{}

ClipboardItem::~ClipboardItem () = default;

bool ClipboardItem::storeObject (const Object& object)
{
	AutoPtr<Attributes> context (makeContext (filter));
	JsonArchive archive (data, context);
	// A shorter state stored a second time must not leave the tail of the
	// first behind its JSON text.
	data->setBytesWritten (0);
	data->seek (0, IStream::kSeekSet);
	AutoPtr<Attributes> root (new Attributes);
	// A failing save still writes what it filled in.
	object.save (Storage (*root, &archive));
	return archive.writeAttributes (CString (), *root);
}

bool ClipboardItem::restoreObject (Object& object)
{
	AutoPtr<Attributes> context (makeContext (filter));
	JsonArchive archive (data, context);
	data->seek (0, IStream::kSeekSet);
	AutoPtr<Attributes> root (new Attributes);
	if (!archive.readAttributes (CString (), *root))
		return false;
	return object.load (Storage (*root, &archive));
}
