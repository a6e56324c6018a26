#pragma once
// The firmware-update block of a speaker. The device gives it its start (0),
// message (1), two status texts (2, 3) and the update status (7); the
// component adds the commands "checkUpdate", "reset", "execute" and
// "refresh" (100 to 103). "execute" checks the package selected in the DFU
// list (all three files present, the image's MD5 equal to the checksum
// file's), stores the package on the device as one batch with progress
// that stops at the first file that fails, waits 500 ms and sets the start;
// a device that then announces a power cycle in a status text has updated,
// one that drops the start without it has failed.
//
// The checksum guards against a damaged package, not a forged one.

#include "client/RemoteComponent.h"
#include "core/object/AsyncOperation.h"

class DFUInspector;

class FirmwareUpdateComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (FirmwareUpdateComponent, RemoteComponent)

	enum Tags : uint32_t
	{
		kStartTag = 0,
		kMessageTag = 1,
		kStateTag = 2,
		kDetailTag = 3,
		kStatusTag = 7,
		kCheckUpdateTag = 100,
		kResetTag = 101,
		kExecuteTag = 102,
		kRefreshTag = 103
	};
	/** The update status (tag 7). */
	enum Status : int32_t
	{
		kIdle = 0,
		kCheckRequested = 1,
		kTransferring = 2,
		kStarted = 3,
		kFailed = 4
	};
	/** Between the end of the transfer and the start. */
	static constexpr int32_t kStartDelay = 500;
	static constexpr const char* kIncomplete = "DFU package is incomplete!";
	static constexpr const char* kChecksumMismatch = "DFU package checksum mismatch!";
	static constexpr const char* kTransferFailure = "Firmware update file transfer failure!";
	static constexpr const char* kProgressTitle = "Transfering files...";
	/** The package's files and where each goes on the device. */
	static constexpr const char* kScriptFile = "fw-local-upgrade.sh";
	static constexpr const char* kChecksumFile = "fw-local-upgrade.md5";
	static constexpr const char* kImageFile = "upgrade.bin";
	static constexpr const char* kImageFolder = "DFU/";

	FirmwareUpdateComponent ();
	FirmwareUpdateComponent (const FirmwareUpdateComponent& other);
	~FirmwareUpdateComponent () override;
	Object* clone () const override { return new FirmwareUpdateComponent (*this); }

	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	void notify (ISubject* subject, IMessage& message) override;
	/** "hasSelection" and "hasListItems" of the DFU list. */
	bool getProperty (Variant& value, const CString& name) override;
	tresult paramChanged (IParameter* param) override;

	/** The "execute" command. */
	void startUpdate ();
	/** Once, when the transfer batch ends, with its final state. */
	void onTransferDone (int32_t state);

	bool hasPowerCycle () const { return powerCycle; }
	/** Whether a transfer is running. */
	bool isTransferring () const { return transfer != nullptr; }

private:
	class TransferDone;

	bool powerCycle = false;
	AutoPtr<IAsyncOperation> transfer;

	void onInspectorMessage (IMessage& message);
	void setParam (uint32_t tag, const Variant& value, bool update);
	void setText (uint32_t tag, const char* text);
	void fail (const char* text);
	/** All three files present and the image's digest equal to the checksum file's. */
	bool checkPackage ();
};
