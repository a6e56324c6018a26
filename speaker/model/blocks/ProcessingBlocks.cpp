// The small processing blocks: graphic EQ, limiters, input and output channel.

#include "speaker/blocks/GEQComponent.h"
#include "speaker/blocks/InputComponent.h"
#include "speaker/blocks/LimiterComponent.h"
#include "speaker/blocks/OutputComponent.h"

#include "speaker/SpeakerAppServices.h"

#include "app/ClipboardItem.h"
#include "app/ExtensionTable.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/Clipboard.h"

DEFINE_CLASS (GEQComponent, RemoteComponent, "GEQComponent");
DEFINE_CLASS (LimiterComponent, RemoteComponent, "LimiterComponent");
DEFINE_CLASS (MultiLimiterComponent, RemoteComponent, "MultiLimiterComponent");
DEFINE_CLASS (InputComponent, RemoteComponent, "InputComponent");
DEFINE_CLASS (OutputComponent, RemoteComponent, "OutputComponent");

const CString GEQComponent::kBandsChanged ("bandsChanged");

namespace {

const CString kChanged ("changed");

// One factory body serves every block type registered below; the arguments of the factory
// signature are ignored.
template<class Block>
IUnknown* createBlock (const CString&, IUnknown*, int32_t)
{
	return (new Block)->asUnknown ();
}

// The component builder makes the blocks a template names by "classname"
// through the extension table; the graphic EQ is made by its class record only.
const bool registered = [] {
	// The lambda is called on the spot, so all four entries are added while this constant is
	// initialised.
	ExtensionTable& table = ExtensionTable::instance ();
	table.add ("LimiterComponent", createBlock<LimiterComponent>);
	table.add ("MultiLimiterComponent", createBlock<MultiLimiterComponent>);
	table.add ("InputComponent", createBlock<InputComponent>);
	table.add ("OutputComponent", createBlock<OutputComponent>);
	return true;
}();

} // namespace

// GEQComponent ---------------------------------------------------------------------------------

tresult GEQComponent::initialize (IUnknown* context)
{
	getParams ().setNotifyController (true);
	return RemoteComponent::initialize (context);
}

// Condenses a change of any band parameter into one bandsChanged signal without saying which band
// moved. Messages other than "changed" end here and are not passed to the base class.
void GEQComponent::notify (ISubject* subject, IMessage& message)
{
	if (!messageIdEquals (message, kChanged))
		return;
	// The subject need not be a parameter; the query then gives null and the message is ignored.
	AutoPtr<IParameter> param = queryAs<IParameter> (subject);
	// Tags are unsigned: a negative one reads as a huge tag and is no band.
	if (param && param->getTag () <= kLastBandTag)
	{
		Message changed (kBandsChanged);
		signal (changed);
	}
}

// InputComponent -------------------------------------------------------------------------------

tresult InputComponent::paramChanged (IParameter* param)
{
	// Unmuting the input also lifts solo and mute-all, but only if a room is active and the change
	// carries the client edit flag. A value of 0 means unmuted, so switching mute on, or a change
	// without that flag, leaves the room's state alone.
	if (param && param->getTag () == kMuteTag)
	{
		SpeakerAppServices& services = SpeakerAppServices::get ();
		if (services.hasActiveRoom () && param->getValue ().asInt () == 0 && param->hasFlag (IParameter::kClientEdit))
		{
			services.clearSolo (false);
			services.resetMuteAll ();
		}
	}
	// Runs for the mute parameter as well: the room handling comes in addition to the normal
	// processing, and before it.
	return RemoteComponent::paramChanged (param);
}

// OutputComponent ------------------------------------------------------------------------------

OutputComponent::OutputComponent (const String& name)
: RemoteComponent (name)
{
	ParamContainer& params = getParams ();
	// These two act as commands: paramChanged recognises them by name, so the names must match
	// there.
	params.addParam ("devPresetCopy", 0);
	params.addParam ("devPresetPaste", 0);
	// The storable flag is set only when the alias was actually created.
	if (params.addAlias ("pregainAlias", 0))
		params.lookup ("pregainAlias")->setFlag (IParameter::kStorable, true);
}

// Any change of the copy or paste parameter triggers its action, whatever the new value. The
// outcome of the action is dropped, and the base class is called in every case.
tresult OutputComponent::paramChanged (IParameter* param)
{
	if (param)
	{
		if (param->getName () == "devPresetCopy")
			copyToClipboard ();
		else if (param->getName () == "devPresetPaste")
			pasteFromClipboard ();
	}
	return RemoteComponent::paramChanged (param);
}

// The new item belongs to this method until the clipboard takes it. If storing fails, the item is
// released and the clipboard keeps its present content.
bool OutputComponent::copyToClipboard ()
{
	auto* item = new ClipboardItem;
	if (!item->storeObject (*this))
	{
		item->release ();
		return false;
	}
	GetClipboard ()->setContent (item->asUnknown ()); // the clipboard takes the item over
	return true;
}

// Returns 1 when the content was restored into this component, and 0 when the clipboard holds
// something other than a ClipboardItem or the restore failed.
int OutputComponent::pasteFromClipboard ()
{
	ClipboardItem* item = unknownCast<ClipboardItem> (GetClipboard ()->getContent ());
	if (!item)
		return 0;
	AutoPtr<ClipboardItem> kept = AutoPtr<ClipboardItem>::shared (item); // the restore may replace the content
	return item->restoreObject (*this) ? 1 : 0;
}
