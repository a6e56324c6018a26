/*
 * Runs a firmware update from parameter changes. paramChanged () turns the command tags into
 * actions; startUpdate () checks the selected package and sends its files as one asynchronous
 * batch, whose end comes back through TransferDone to onTransferDone (), which writes the start.
 * From then on notify () judges the outcome from what the device reports. The member transfer
 * marks a running batch, and powerCycle remembers whether the device's texts announced a power
 * cycle since the last execute or reset.
 */
#include "speaker/app/FirmwareUpdateComponent.h"

#include "speaker/app/DFUInspector.h"
#include "speaker/app/DfuFolder.h"

#include "speaker/SpeakerRootComponent.h"

#include "app/ExtensionTable.h"
#include "client/FileRequestOperation.h"
#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/system/SystemTicks.h"
#include "storage/IFileSystem.h"
#include "storage/Md5.h"
#include "storage/Url.h"

#include <string>

DEFINE_CLASS_HIDDEN (FirmwareUpdateComponent, RemoteComponent, "FirmwareUpdateComponent");

namespace {

IUnknown* createFirmwareUpdateComponent (const CString&, IUnknown*, int32_t)
{
	return (new FirmwareUpdateComponent)->asUnknown ();
}

// The component builder makes the firmware block of a speaker by its class
// name through the extension table.
const Initializer registration (
	[] {
		ExtensionTable::instance ().add ("FirmwareUpdateComponent", createFirmwareUpdateComponent);
		return true;
	},
	"FirmwareUpdateComponent", 100);

/** Reads a whole small file into text; false when it can't be read. */
bool readText (std::string& text, Url& location, size_t limit)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (location, IFileSystem::kReadMode));
	if (!stream)
		return false;
	char buffer[4096];
	for (;;)
	{
		int32_t count = stream->read (buffer, sizeof (buffer));
		if (count < 0)
			return false;
		if (count == 0)
			return true;
		// The limit is tested before the append, so text may pass it by almost one buffer: at
		// limit 4096 a text of 4095 bytes still takes 4096 more and ends at 8191. Beyond that the
		// loop reads on without storing, so a late read error still gives false.
		if (text.size () < limit)
			text.append (buffer, size_t (count));
	}
}

/** The MD5 of a file as md5sum prints it; false when it can't be read. */
bool digestOf (std::string& digest, Url& location)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (location, IFileSystem::kReadMode));
	if (!stream)
		return false;
	Md5 md5;
	uint8_t buffer[65536];
	for (;;)
	{
		int32_t count = stream->read (buffer, sizeof (buffer));
		if (count < 0)
			return false;
		if (count == 0)
			break;
		md5.update (buffer, size_t (count));
	}
	digest = md5.finishHex ();
	return true;
}

} // namespace

/** Keeps the component until the transfer batch ends and hands it the final state. */
class FirmwareUpdateComponent::TransferDone: public Object,
											 public IAsyncCompletionHandler
{
public:
	explicit TransferDone (FirmwareUpdateComponent* component)
	: component (AutoPtr<FirmwareUpdateComponent>::shared (component))
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IAsyncCompletionHandler)
		return Object::queryInterface (iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void onCompletion (IAsyncOperation* operation) override
	{
		if (component)
		{
			// The reference moves out of the member before the call, so a repeated completion
			// finds null and does nothing, and the component lives at least until onTransferDone
			// () returns.
			AutoPtr<FirmwareUpdateComponent> done (component.detach ());
			done->onTransferDone (operation->getState ());
		}
	}

private:
	AutoPtr<FirmwareUpdateComponent> component;
};

FirmwareUpdateComponent::FirmwareUpdateComponent ()
: RemoteComponent (String ())
{
	ParamContainer& params = getParams ();
	params.addParam ("checkUpdate", kCheckUpdateTag);
	params.addParam ("reset", kResetTag);
	params.addParam ("execute", kExecuteTag);
	params.addParam ("refresh", kRefreshTag);
	DFUInspector::instance ();
}

// A running transfer is not copied, so the copy starts with none. It gets its slot on the
// inspector in its own initialize ().
FirmwareUpdateComponent::FirmwareUpdateComponent (const FirmwareUpdateComponent& other)
: RemoteComponent (other),
  powerCycle (other.powerCycle)
{}

FirmwareUpdateComponent::~FirmwareUpdateComponent ()
{
	// Uses peek () rather than instance (), so that destruction does not make a new inspector just
	// to leave it.
	if (DFUInspector* inspector = DFUInspector::peek ())
		getSignalSlots ().removeAll (inspector->asSubject ());
}

tresult FirmwareUpdateComponent::initialize (IUnknown* context)
{
	// The device's texts and start reach notify as well as the observers.
	for (uint32_t tag : {kStateTag, kDetailTag, kStartTag})
		if (IParameter* param = getParameterByTag (tag))
			param->setFlag (IParameter::kNotifyController, true);
	DFUInspector& inspector = DFUInspector::instance ();
	getSignalSlots ().add (new MemberSlot<FirmwareUpdateComponent> (inspector.asSubject (), this,
	                                                                &FirmwareUpdateComponent::onInspectorMessage));
	return RemoteComponent::initialize (context);
}

tresult FirmwareUpdateComponent::terminate ()
{
	return RemoteComponent::terminate ();
}

// Whatever the inspector signals may alter "hasSelection" or "hasListItems", so observers are told
// to read the properties again.
void FirmwareUpdateComponent::onInspectorMessage (IMessage&)
{
	Message changed ("propertyChanged");
	signal (changed);
}

void FirmwareUpdateComponent::notify (ISubject* subject, IMessage& message)
{
	RemoteComponent::notify (subject, message);
	if (message.getID () != "changed")
		return;
	AutoPtr<IParameter> param = queryAs<IParameter> (subject);
	if (!param)
		return;
	uint32_t tag = param->getTag ();
	if (tag == kStateTag || tag == kDetailTag)
	{
		Variant value = param->getValue ();
		String text;
		if (value.isString ())
			value.toString (text);
		text.toLowercase ();
		// The text is lowercased first, so "Please Power Cycle now" matches at index 7. A value
		// that is no string leaves the text empty and sets nothing. The flag stays set when a
		// later text lacks the words.
		if (text.index (String ("power cycle")) >= 0)
			powerCycle = true;
	}
	else if (tag == kStartTag)
	{
		// With the start back at 0 and no power cycle announced, the status becomes 4 (kFailed);
		// when one was announced, the status is left as it is. The announcement must therefore
		// arrive before the drop.
		if (param->getValue ().asInt () == 0 && !powerCycle)
			setParam (kStatusTag, Variant (int64_t (kFailed)), false);
	}
}

bool FirmwareUpdateComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "hasSelection")
	{
		value = Variant (int64_t (DFUInspector::instance ().getList ().getFirstSelectedItem () != nullptr));
		return true;
	}
	if (name == "hasListItems")
	{
		value = Variant (int64_t (!DFUInspector::instance ().getList ().isEmpty ()));
		return true;
	}
	return RemoteComponent::getProperty (value, name);
}

tresult FirmwareUpdateComponent::paramChanged (IParameter* param)
{
	// A null parameter maps to a value that is no tag here and takes the default branch; the base
	// class still gets the call.
	switch (param ? param->getTag () : 0xFFFFFFFFu)
	{
	case kCheckUpdateTag:
		setParam (kStatusTag, Variant (int64_t (kCheckRequested)), false);
		break;
	case kResetTag:
		for (uint32_t tag : {kMessageTag, kStateTag, kDetailTag})
			setText (tag, "");
		// A later update must announce its own power cycle.
		powerCycle = false;
		setParam (kStatusTag, Variant (int64_t (kIdle)), true);
		break;
	case kExecuteTag:
		startUpdate ();
		break;
	case kRefreshTag:
		DFUInspector::instance ().refresh ();
		break;
	default:
		break;
	}
	return RemoteComponent::paramChanged (param);
}

void FirmwareUpdateComponent::setParam (uint32_t tag, const Variant& value, bool update)
{
	if (IParameter* param = getParameterByTag (tag))
		param->setValue (value, update);
}

void FirmwareUpdateComponent::setText (uint32_t tag, const char* text)
{
	String value (text);
	setParam (tag, Variant (value.getObject (), true), false);
}

void FirmwareUpdateComponent::fail (const char* text)
{
	setText (kMessageTag, text);
	setParam (kStatusTag, Variant (int64_t (kFailed)), false);
}

bool FirmwareUpdateComponent::checkPackage ()
{
	Url script, checksumFile, image;
	// dfuFileExists () is also false when no package is selected, so that case ends with the
	// incomplete text too. On success it fills the Url used below.
	if (!dfuFileExists (script, String (kScriptFile)) || !dfuFileExists (checksumFile, String (kChecksumFile)) ||
	    !dfuFileExists (image, String (kImageFile)))
	{
		fail (kIncomplete);
		return false;
	}
	std::string expected, digest;
	if (!readText (expected, checksumFile, 4096) || !digestOf (digest, image) ||
	    !Md5::matchesChecksumText (digest, expected))
	{
		fail (kChecksumMismatch);
		return false;
	}
	return true;
}

void FirmwareUpdateComponent::startUpdate ()
{
	// The status a device left from an earlier update counts no more.
	powerCycle = false;
	// Written before the checks, so that a failure below overwrites 2 with 4. With a batch already
	// running, the status is set to transferring again and no second batch starts.
	setParam (kStatusTag, Variant (int64_t (kTransferring)), false);
	if (transfer)
		return;
	if (!checkPackage ())
		return;
	ObjectNode* root = this;
	while (root->getParentNode ())
		root = root->getParentNode ();
	if (!root->canCast (SpeakerRootComponent::classRecord))
	{
		// Without a speaker's connection the files can't be addressed.
		fail (kTransferFailure);
		return;
	}
	auto* speakerRoot = static_cast<SpeakerRootComponent*> (root);
	uint32_t serverId = speakerRoot->getServerId ();
	uint32_t endpointId = speakerRoot->getEndpointId ();
	INetworkManager* network = &speakerRoot->getNetworkManager ();
	IFileTransferManager* transfers = &speakerRoot->getFileTransferManager ();

	AutoPtr<BatchOperation> batch (new BatchOperation);
	// A package is whole on the device or not at all: the first file that
	// fails ends the update, and nothing more is sent.
	batch->setStopsAtFailure (true);
	const uint32_t verb = FileRequestOperation::kStore;
	addDfuFileRequest (String (kScriptFile), *batch, endpointId, serverId, String (), verb, network, transfers);
	addDfuFileRequest (String (kChecksumFile), *batch, endpointId, serverId, String (), verb, network, transfers);
	// addDfuFileRequest () joins folder and file name without a separator, so the slash in
	// kImageFolder is needed: "DFU/" and "upgrade.bin" give "DFU/upgrade.bin".
	addDfuFileRequest (String (kImageFile), *batch, endpointId, serverId, String (kImageFolder), verb, network,
	                   transfers);
	if (batch->countTasks () == 0)
		return;
	transfer = batch->runAsync (String (kProgressTitle));
	AutoPtr<TransferDone> done (new TransferDone (this));
	transfer->setCompletionHandler (done);
}

void FirmwareUpdateComponent::onTransferDone (int32_t state)
{
	// Detached first, so isTransferring () is false before any status changes and a startUpdate ()
	// called by an observer is not turned away. The local keeps the operation until this method
	// returns.
	AutoPtr<IAsyncOperation> finished (transfer.detach ());
	switch (state)
	{
	case IAsyncOperation::kCompleted:
		ThreadSleep (kStartDelay);
		setParam (kStartTag, Variant (int64_t (1)), true);
		setParam (kStatusTag, Variant (int64_t (kStarted)), false);
		break;
	case IAsyncOperation::kFailed:
		fail (kTransferFailure);
		break;
	default:
		// Any other final state, neither completed nor failed, returns to idle without a message.
		setParam (kStatusTag, Variant (int64_t (kIdle)), false);
		break;
	}
}
