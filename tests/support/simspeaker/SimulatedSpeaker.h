#pragma once
// A simulated loudspeaker: a ZQ server endpoint with a device image. It
// answers a subscription with its reply and a synchronization in the
// encoding the client asked for, stores and logs the events it gets, streams
// meters every 50 ms, resets to its defaults on command of the device, keeps
// files in memory, and on command sends what a device may send, or
// misbehaves as a hostile device would.
//
// Firmware: a start (1) of the firmware block after a checked set is
// answered with a status text that asks for a power cycle and the start back
// at 0; told to drop, or without a checked set, only the start goes back.
// Wi-Fi: the hand-off's password is never kept or logged, only its length
// and SHA-256; the join trigger records the network name with them.
//
// Runs on the thread that calls the network manager's processTick; tick ()
// belongs to the same thread.

#include "DeviceImage.h"
#include "SimJson.h"
#include "SpeakerFiles.h"

#include "client/ServerEndpoint.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimSpeaker {

class SimulatedSpeaker: public ServerEndpoint
{
public:
	using Clock = std::function<int64_t ()>;
	/** Writes a record on the connection of the client known by the proxy
	    id, its target id (B) as it stands; true when it was taken. */
	using RawSender = std::function<bool (uint32_t clientId, const ZqEventRecord& record)>;

	static constexpr int64_t kMeterPeriod = 50;     ///< ms between meter frames
	static constexpr int32_t kFactoryResetTag = 44; ///< a speaker parameter; 1.0 restores the defaults
	static constexpr int32_t kIdTag = 1;            ///< the speaker's "id", which shows the announced pid
	static constexpr size_t kLogLimit = 20000;      ///< lines kept; older ones go first

	static constexpr const char* kFirmwareStart = "Speaker/firmware/start";
	static constexpr const char* kFirmwareState = "Speaker/firmware/state";
	static constexpr const char* kPowerCycleText = "Update installed - Power Cycle the speaker";
	static constexpr const char* kWifiSsidName = "wifi_ssid";
	static constexpr const char* kWifiPasswordName = "wifi_password";
	static constexpr const char* kWifiJoinName = "wifi_join";

	/** What the speaker heard when its join trigger fired. */
	struct WifiJoin
	{
		std::string ssid;
		size_t passwordLength = 0;
		std::string passwordSha256;
	};

	/** type is "<type>/<version>" ("ZeltJ5/1.4", "KV2/1.0"); a type that begins
	    with "KV" streams the meters of the KV family. The clock defaults to
	    the monotonic one. */
	SimulatedSpeaker (const std::string& type, const std::string& pid, const DeviceImage& image,
	                  INetworkManager* network = nullptr, IFileTransferManager* transfers = nullptr,
	                  Clock clock = nullptr);
	~SimulatedSpeaker () override;

	/** Opens the server (openServer) with category "SPK", the type as name and the pid. */
	int32_t open (uint32_t flags = 0);
	/** Withdraws the server (closeServer). */
	int32_t withdraw ();
	bool isOpen () const { return opened; }

	int32_t onEvent (EventObject* event, ZqEventRecord* record) override;
	/** Meters that are due, client time-outs and requested aborts. */
	void tick ();

	// --- What a device sends, on command ---------------------------------------
	/** To every subscribed client. */
	void sendValue (const std::string& path, float position, uint16_t flags);
	void sendList (const std::string& path, float position, const std::string& items);
	/** A string value (PS), at most 255 bytes of the text. */
	void sendText (const std::string& path, const std::string& text);
	void sendRange (const std::string& path, float position, float min, float max, float mid, float def,
	                const std::string& curve, const std::string& units);
	void sendSynchronize ();
	void sendSynchronizePart (const std::string& part);
	void sendUpdateMenu (const std::string& paramName);
	void sendSubscriptionLost ();
	/** Drops every connection of the network manager (the peer sees the connection fail). */
	void dropConnections ();
	void setNextTransfer (SpeakerFiles::Mode mode) { files.setNextMode (mode); }
	/** Whether a firmware start after a checked set announces a power cycle (true at first). */
	void setFirmwarePowerCycle (bool state) { firmwarePowerCycle = state; }
	/** Every meter value from now on shows the level (dB; linear amplitude
	    in 255 steps, so -48 dB and below read as silence), in place of the
	    moving test pattern. */
	void setMeterLevel (double decibels);
	/** Back to the moving test pattern. */
	void clearMeterLevel () { meterByte = -1; }
	/** A speaker that keeps its factory-reset trigger at 1 once it has
	    reset, as a device may that never sets it back (it sets it back at
	    first, with every other value to its default). */
	void setKeepingResetTrigger (bool state) { keepingResetTrigger = state; }
	/** A speaker that resets, and sends its values, that long after the
	    trigger came (0, at first: at once); what it takes meanwhile is
	    reset with the rest. */
	void setResetDelay (int64_t milliseconds) { resetDelay = milliseconds; }
	/** A quiet speaker sends no meter frames (it streams them at first). */
	void setStreamingMeters (bool state) { streamingMeters = state; }
	/** The byte that a meter value of the level is sent as. */
	static uint8_t meterByteOf (double decibels);
	void setConfirmingStores (bool confirming, bool sendConfirmation)
	{
		files.setConfirming (confirming, sendConfirmation);
	}

	// --- The hostile device ------------------------------------------------------
	/** A JM whose text does not parse. */
	void sendBrokenJson ();
	/** A ZM whose bytes are no zlib stream. */
	void sendBrokenZlib ();
	/** A ZM Synchronize whose text inflates to about size bytes. */
	void sendZlibBomb (uint32_t size);
	/** count PV events for paths no device parameter has. */
	void sendUnknownValues (int32_t count);
	/** A PL whose items fill all 1024 bytes of the field (1023 characters and the zero). */
	void sendFullList (const std::string& path);
	/** An MB of all 1024 values that zqnet carries, with groups that point past them. */
	void sendOverclaimingMeter ();
	/** A PV whose source id is not this endpoint. */
	void sendForeignSource (uint32_t source);
	/** What is sent to the clients from now on goes to each client's
	    connection with this target id on the wire instead of the client's
	    own (0: the client's again), through the raw sender; false without one. */
	bool setRawTarget (uint32_t target);
	void setRawSender (RawSender sender) { rawSender = std::move (sender); }
	/** Sends to the client the record names (B), or to the raw target over its connection. */
	int32_t send (ZqEventRecord& record, bool noSplit = false);
	/** Sends to every client, or to the raw target over each subscriber's connection. */
	void sendToAll (ZqEventRecord& record, bool noSplit = false);
	/** The first chunks of a Synchronize too large for one event, then the
	    connection cut: by the given function, else by flushing and dropping
	    every connection of the network manager. */
	void sendCutSynchronize (const std::function<void ()>& cut = nullptr);

	// --- Inspection --------------------------------------------------------------
	std::vector<std::string> getLog () const { return {logLines.begin (), logLines.end ()}; }
	/** The last "Subscribe" as received, its keys in the order they came. */
	const JsonValue& getLastSubscribe () const { return lastSubscribe; }
	void clearLog () { logLines.clear (); }
	DeviceImage& getImage () { return image; }
	SpeakerFiles& getFiles () { return files; }
	const std::string& getType () const { return type; }
	const std::string& getPid () const { return pid; }
	const std::vector<WifiJoin>& getWifiJoins () const { return wifiJoins; }
	/** The meter ids a client asked for. */
	std::vector<uint32_t> getMeters (uint32_t clientId) const;

protected:
	int64_t now () override;
	void onParameterEvent (ZqEventRecord* record) override;
	void onMessage (ZqEventRecord* record) override;
	void onBlobEvent (ZqEventRecord* record) override;
	void onFileRequest (ZqEventRecord* record) override;
	void onTimecodeEvent (ZqEventRecord* record) override;
	void onMiEvent (ZqEventRecord* record) override;
	void onClientTimedOut (ClientRecord& client) override;
	void onClientsChanged () override;
	void afterEvent () override {}

private:
	struct Subscriber
	{
		uint32_t encoding = CompressedJsonMessageEvent::kType;
		std::vector<uint32_t> meters;
		int64_t nextMeters = 0;
	};
	struct Abort
	{
		uint32_t from, to, id;
	};

	std::string type;
	std::string pid;
	DeviceImage image;
	Clock clock;
	SpeakerFiles files;
	bool opened = false;
	bool kvFamily = false;
	std::map<uint32_t, Subscriber> subscribers;
	std::deque<std::string> logLines;
	JsonValue lastSubscribe;
	std::vector<Abort> aborts;
	bool firmwarePowerCycle = true;
	int32_t meterByte = -1; ///< the level every meter value shows, or -1: the test pattern
	bool streamingMeters = true;
	bool keepingResetTrigger = false;
	int64_t resetDelay = 0;
	int64_t resetDue = -1; ///< when a delayed reset runs, or -1: none due
	WifiJoin wifiPending;
	std::vector<WifiJoin> wifiJoins;
	RawSender rawSender;
	uint32_t rawTarget = 0;

	void note (const std::string& line);
	void sendMessage (uint32_t clientId, uint32_t encoding, const DocumentWriter& writer);
	void sendToSubscribers (const DocumentWriter& writer);
	void sendSynchronizeTo (uint32_t clientId, uint32_t encoding);
	void sendMeters (uint32_t clientId, uint32_t meterId, int64_t time);
	void subscribe (uint32_t clientId, const JsonValue& message);
	void factoryReset ();
	void onFirmwareStart ();
	void onWifiJoin ();
};

/** The wire payload (type, ids, body) of an MB that claims 2000 values, with
    groups past them: more than zqnet lets a sender build, for a raw peer to send. */
std::vector<uint8_t> overclaimingMeterPayload (uint16_t source, uint16_t target);

} // namespace SimSpeaker
