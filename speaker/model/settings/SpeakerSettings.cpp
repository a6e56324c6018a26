#include "speaker/SpeakerComponent.h"
#include "speaker/settings/SpeakerClipboardItem.h"
#include "speaker/settings/SpeakerSettingsFilter.h"

#include "platform/guiapi/ICommandHandler.h"
#include "core/streams/MemoryStreamObject.h"
#include "platform/gui/Clipboard.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

// Registered by name for class tests; made only by the copy handler.
DEFINE_CLASS_RECORD (SpeakerClipboardItem, ClipboardItem, "SpeakerClipboardItem", nullptr, nullptr, false);

SpeakerClipboardItem::SpeakerClipboardItem ()
{
	AutoPtr<SpeakerSettingsFilter> filter (new SpeakerSettingsFilter);
	setFilter (filter);
}

namespace {

constexpr uint32_t kScratchGrowthStep = 8192;

/** Runs the state operation with a new settings filter in the archive's
    context; the archive only carries that context, nothing is written. */
template<class Operation>
void withSettingsStorage (Attributes& attributes, Operation operation)
{
	AutoPtr<SpeakerSettingsFilter> filter (new SpeakerSettingsFilter);
	AutoPtr<Attributes> context (new Attributes);
	context->setAttribute ("filter", Variant (filter->asUnknown ()), IAttributeList::kShare);
	AutoPtr<Core::IO::MemoryStreamObject> scratch (new Core::IO::MemoryStreamObject (kScratchGrowthStep));
	JsonArchive archive (scratch, context);
	operation (Storage (attributes, &archive));
}

} // namespace

void SpeakerComponent::storeSettings (UniversalComponent& component, Attributes& attributes)
{
	withSettingsStorage (attributes, [&] (const Storage& storage) { component.save (storage); });
}

void SpeakerComponent::restoreSettings (UniversalComponent& component, Attributes& attributes)
{
	withSettingsStorage (attributes, [&] (const Storage& storage) { component.load (storage); });
}

bool SpeakerComponent::copyToClipboard (const CommandMsg& command)
{
	if (command.checkOnly)
		return true;
	AutoPtr<SpeakerClipboardItem> item (new SpeakerClipboardItem);
	// A state that cannot be written leaves the clipboard as it was.
	if (item->storeObject (*this))
		GetClipboard ()->setContent (item.detach ()->asUnknown ());
	return true;
}

bool SpeakerComponent::pasteFromClipboard (const CommandMsg& command)
{
	Object* content = Object::fromUnknown (GetClipboard ()->getContent ());
	if (content == nullptr || !content->canCast (SpeakerClipboardItem::classRecord))
		return false;
	if (!isUnplaced ())
		return false;
	if (command.checkOnly)
		return true;
	static_cast<SpeakerClipboardItem*> (content)->restoreObject (*this);
	return true;
}
