/*
 * Plays the speaker's side of the protocol for tests: it takes in client events, keeps a
 * DeviceImage up to date and sends values, documents and meters, some of them malformed on
 * purpose. Incoming handlers log through note and apply what they read to the image or to the
 * subscribers map, which the message, meter and hostile senders then walk. Ordinary traffic leaves
 * through the send and sendToAll overrides, which divert it to a raw sender while a raw target is
 * set. Delayed resets, streamed meters and queued file aborts wait for tick, so the owner has to
 * call it regularly after open.
 */
#include "SimulatedSpeaker.h"

#include "Sha256.h"

#include "core/portable/SystemClock.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "text/strings/TextEncodings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace SimSpeaker {

namespace {

// Meter ids a client may ask for in its clientOptions. The first two are accepted for every
// device, the last two only when the type does not begin with KV.
constexpr uint32_t kLevels = zqFourCC ('l', 'e', 'v', 'l');
constexpr uint32_t kReduction = zqFourCC ('r', 'e', 'd', 'u');
constexpr uint32_t kCompReduction = zqFourCC ('c', 'r', 'e', 'd');
constexpr uint32_t kLimitReduction = zqFourCC ('l', 'r', 'e', 'd');

// Seven significant digits, so 0.5 is logged as "0.5" and not padded with zeros.
std::string formatFloat (double value)
{
	char text[32];
	std::snprintf (text, sizeof (text), "%.7g", value);
	return text;
}

// Takes the highest byte first, so 0x6C65766C gives "levl"; an unprintable byte becomes '?', which
// keeps the log readable whatever a client sends.
std::string fourCCText (uint32_t code)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
	{
		char c = char (code >> shift);
		text += c >= 32 && c < 127 ? c : '?';
	}
	return text;
}

// Uses the low 16 bits only, high byte first: 0x4B41 gives "KA".
std::string typeText (uint32_t type)
{
	std::string text;
	text += char (type >> 8) >= 32 ? char (type >> 8) : '?';
	text += char (type) >= 32 ? char (type) : '?';
	return text;
}

// The value is passed as a C string and read as UTF-8, so text after an embedded zero byte is not
// written.
void setText (IAttributeHandler& handler, const char* key, const std::string& value)
{
	String text (TextEncoding::kUTF8, value.c_str ());
	handler.setValue (key, Variant (text.getObject (), true));
}

/** The envelope every message of the device carries; the body is written between. */
void writeMessage (IAttributeHandler& handler, const char* id, const std::function<void ()>& body)
{
	String root;
	handler.startObject (root);
	setText (handler, "id", id);
	setText (handler, "url", "");
	// A null body leaves an envelope of id and url only, as SubscriptionReply and SubscriptionLost
	// use it.
	if (body)
		body ();
	handler.endObject (root);
}

// Value-initializes the record, so that fields a sender leaves alone are not garbage, then fills
// in the type and the size of the concrete record.
template<class Record>
Record blankRecord ()
{
	Record record {};
	record.type = Record::kType;
	record.size = sizeof (Record);
	return record;
}

// N is deduced from the array, so the limit follows the field. Longer text is cut to N - 1 bytes
// and the field is always terminated.
template<size_t N>
void copyText (char (&field)[N], const std::string& text)
{
	std::snprintf (field, N, "%s", text.c_str ());
}

} // namespace

SimulatedSpeaker::SimulatedSpeaker (const std::string& type, const std::string& pid, const DeviceImage& image,
                                    INetworkManager* network, IFileTransferManager* transfers, Clock clock)
: ServerEndpoint (network, transfers),
  type (type),
  pid (pid),
  image (image),
  clock (std::move (clock)),
  files (
	  &getNetworkManager (), &getFileTransferManager (), [this] (const std::string& line) { note (line); },
	  [this] (uint32_t from, uint32_t to, uint32_t id) {
		  // Only queued here; the next tick turns the entry into a FileAbortEvent.
		  aborts.push_back ({from, to, id});
	  }),
  kvFamily (type.rfind ("KV", 0) == 0)
{
	// A device reports the identifier it announces as its own "id".
	int32_t id = this->image.findSpeakerTag (kIdTag);
	// Changes only a string parameter that is really named "id", and sets its default along with
	// its current text so that the two agree.
	if (id >= 0 && this->image.parameter (id).name == "id" && this->image.parameter (id).isString ())
		this->image.parameter (id).text = this->image.parameter (id).defaultText = pid;
}

SimulatedSpeaker::~SimulatedSpeaker ()
{
	// withdraw clears opened, so a speaker that was withdrawn earlier, or whose open failed, is
	// not closed again here.
	if (opened)
		withdraw ();
	getFileTransferManager ().cancelEndpoint (int32_t (endpointId), false);
}

int32_t SimulatedSpeaker::open (uint32_t flags)
{
	ServerRecord record {sizeof (ServerRecord), type.c_str (), "SPK", "", pid.c_str (), 0};
	int32_t id = 0;
	int32_t result = getNetworkManager ().openServer (&id, this, &record, flags);
	// State changes only on success: after a failed open, opened keeps its value and the caller
	// gets the error code.
	if (result == 0)
	{
		endpointId = uint32_t (id);
		opened = true;
	}
	return result;
}

int32_t SimulatedSpeaker::withdraw ()
{
	// Cleared before the close and whatever its result, so the destructor does not try a second
	// time.
	opened = false;
	return getNetworkManager ().closeServer (this);
}

int64_t SimulatedSpeaker::now ()
{
	// A clock handed to the constructor replaces system time for the reset delay and the meter
	// schedule, which lets a test move time itself.
	return clock ? clock () : Core::Platform::getSystemMilliseconds ();
}

void SimulatedSpeaker::note (const std::string& line)
{
	// Drops the oldest line at the limit, so a long run keeps only the latest kLogLimit lines.
	if (logLines.size () >= kLogLimit)
		logLines.pop_front ();
	logLines.push_back (line);
}

std::vector<uint32_t> SimulatedSpeaker::getMeters (uint32_t clientId) const
{
	// Looks up without inserting: an unknown client gives an empty list and no new entry.
	auto found = subscribers.find (clientId);
	return found == subscribers.end () ? std::vector<uint32_t> () : found->second.meters;
}

//************************************************************************************************
// Incoming
//************************************************************************************************

int32_t SimulatedSpeaker::onEvent (EventObject* event, ZqEventRecord* record)
{
	// These three types are only logged here; every event, logged or not, still goes on to the
	// base class.
	if (record->type == KeepAliveEvent::kType)
		note ("KA");
	else if (record->type == FileStatusEvent::kType)
		note ("FS flags " + std::to_string (static_cast<FileStatusEvent*> (record)->flags));
	else if (record->type == FileAbortEvent::kType)
		note ("FA");
	return ServerEndpoint::onEvent (event, record);
}

// The record's type selects the decoder, and record->a is the sending client. A message that does
// not decode is logged with its reason and dropped without a reply.
void SimulatedSpeaker::onMessage (ZqEventRecord* record)
{
	const auto* blob = static_cast<const BlobEvent*> (record);
	JsonValue message;
	std::string error;
	if (!decodeMessage (record->type, blob->data, blob->length, message, &error))
	{
		note ("bad " + typeText (record->type) + " message: " + error);
		return;
	}
	std::string id = message.textOf ("id");
	if (id == "Subscribe")
		subscribe (record->a, message);
	else if (id == "Unsubscribe")
	{
		note ("Unsubscribe");
		removeClient (record->a);
	}
	else
		note ("message " + (id.empty () ? std::string ("without id") : id) + " url '" + message.textOf ("url") + "'");
}

// A first subscription and a repeated one take the same path: the client's entry is created or
// reused, its meter list is rebuilt from the options, and the reply goes out ahead of the full
// Synchronize.
void SimulatedSpeaker::subscribe (uint32_t clientId, const JsonValue& message)
{
	// A missing, fractional, negative or too large number becomes 0 instead of an undefined
	// conversion. Any code other than the four encodings then falls back to compressed JSON.
	uint32_t encoding = uint32_t (wholeNumber (message.numberOf ("clientEncoding", 0), 0, UINT32_MAX, 0));
	if (encoding != JsonMessageEvent::kType && encoding != BinaryJsonMessageEvent::kType &&
	    encoding != CompressedJsonMessageEvent::kType && encoding != CompressedBinaryJsonMessageEvent::kType)
		encoding = CompressedJsonMessageEvent::kType;
	std::string options = message.textOf ("clientOptions");
	lastSubscribe = message;
	note ("Subscribe name '" + message.textOf ("clientName") + "' encoding " + std::to_string (encoding) +
	      " options '" + options + "'");
	// Without a client record there is neither a subscriber entry nor a reply, although the log
	// and lastSubscribe already show the attempt.
	ClientRecord* client = attachClient (clientId);
	if (!client)
		return;
	client->value = encoding;
	copyText (client->texts[0], options);
	copyText (client->texts[1], message.textOf ("clientName"));
	copyText (client->texts[2], message.textOf ("clientType"));

	Subscriber& subscriber = subscribers[clientId];
	subscriber.encoding = encoding;
	subscriber.meters.clear ();
	// Due at once, so the next tick sends the first meters without waiting a period.
	subscriber.nextMeters = now ();
	std::istringstream words (options);
	for (std::string word; words >> word;)
	{
		// The four characters are indexed below, so words of another length must be skipped first.
		// Options "levl redu levl foo" end as the two meters levl and redu.
		if (word.size () != 4)
			continue;
		uint32_t meter = zqFourCC (word[0], word[1], word[2], word[3]);
		bool known = meter == kLevels || meter == kReduction ||
		             (!kvFamily && (meter == kCompReduction || meter == kLimitReduction));
		// A meter listed twice would otherwise be sent twice in each period.
		bool twice = false;
		for (uint32_t existing : subscriber.meters)
			twice = twice || existing == meter;
		if (known && !twice)
			subscriber.meters.push_back (meter);
	}
	sendMessage (clientId, encoding,
	             [] (IAttributeHandler& handler) { writeMessage (handler, "SubscriptionReply", nullptr); });
	sendSynchronizeTo (clientId, encoding);
}

// Finds the parameter by the event's path, applies the value or text to the image and starts the
// action tied to certain parameters. An unknown path is only logged.
void SimulatedSpeaker::onParameterEvent (ZqEventRecord* record)
{
	auto* event = static_cast<ParameterEvent*> (record);
	// One byte longer than the field and zeroed, so a path that fills the whole field is still
	// terminated.
	char path[ParameterEvent::kPathSize + 1] = {};
	std::memcpy (path, event->path, ParameterEvent::kPathSize);
	int32_t index = image.find (path);
	std::string kind = typeText (record->type);
	if (index < 0)
	{
		note (kind + " unknown " + path);
		return;
	}
	ImageParameter& parameter = image.parameter (index);
	if (record->type == ParamValueEvent::kType)
	{
		float value = static_cast<ParamValueEvent*> (record)->value;
		note ("PV " + parameter.path + " " + formatFloat (value) + " flags " + std::to_string (event->flags));
		// Logged but not stored. NaN fails both comparisons of the clamp below and would end up in
		// the image as it is.
		if (!std::isfinite (value))
			return;
		// Stored within 0 to 1, so 1.5 is kept as 1. The triggers below test the received value,
		// which must reach 1.
		parameter.position = value < 0 ? 0 : value > 1 ? 1 : value;
		// Reset and Wi-Fi join react only on a component whose parent is 0, so a parameter of the
		// same name or tag deeper in the tree does not set them off.
		bool speakerLevel = image.component (parameter.component).parent == 0;
		if (parameter.tag == kFactoryResetTag && speakerLevel && value >= 1.0f)
		{
			// With a delay the reset is only scheduled, and tick carries it out; otherwise it
			// happens before this handler returns.
			if (resetDelay > 0)
				resetDue = now () + resetDelay;
			else
				factoryReset ();
		}
		else if (parameter.path == kFirmwareStart && value >= 1.0f)
			onFirmwareStart ();
		else if (parameter.name == kWifiJoinName && speakerLevel && value >= 1.0f)
			onWifiJoin ();
	}
	else if (record->type == ParamStringEvent::kType)
	{
		auto* text = static_cast<ParamStringEvent*> (record);
		// Forces an end on the text before it is read as a C string, in case the sender filled the
		// whole field.
		text->text[sizeof (text->text) - 1] = 0;
		if (parameter.name == kWifiPasswordName)
		{
			// A password is kept and logged only as its length and digest.
			std::string secret = text->text;
			wifiPending.passwordLength = secret.size ();
			wifiPending.passwordSha256 = sha256Hex (secret);
			std::fill (secret.begin (), secret.end (), '\0');
			note ("PS " + parameter.path + " length " + std::to_string (wifiPending.passwordLength) + " sha256 " +
			      wifiPending.passwordSha256);
			// Leaves before the general assignment, so the password reaches neither parameter.text
			// nor the log line below.
			return;
		}
		parameter.text = text->text;
		// Remembered apart from the image until a join copies it together with the password's
		// digest.
		if (parameter.name == kWifiSsidName)
			wifiPending.ssid = parameter.text;
		note ("PS " + parameter.path + " '" + parameter.text + "'");
	}
	else
		note (kind + " " + parameter.path + " flags " + std::to_string (event->flags));
}

// Restores the image and sends every subscriber a new Synchronize. With keepingResetTrigger the
// trigger goes back to 1 after the reset and before the sending, so clients see it still set.
void SimulatedSpeaker::factoryReset ()
{
	note ("factory reset");
	image.reset ();
	if (keepingResetTrigger)
		if (int32_t trigger = image.findSpeakerTag (kFactoryResetTag); trigger >= 0)
			image.parameter (trigger).position = 1.f;
	for (const auto& entry : subscribers)
		sendSynchronizeTo (entry.first, entry.second.encoding);
}

// Reports the power cycle only if the file service's firmware check reads "ok" and
// firmwarePowerCycle is on. In either case the start parameter returns to 0, in the image and at
// the clients.
void SimulatedSpeaker::onFirmwareStart ()
{
	bool checked = files.getFirmwareCheck () == "ok";
	note (std::string ("firmware start ") + (checked && firmwarePowerCycle ? "power cycle" : "dropped"));
	if (checked && firmwarePowerCycle)
		sendText (kFirmwareState, kPowerCycleText);
	sendValue (kFirmwareStart, 0.f, 0);
}

// Records a copy of the pending credentials and does not clear them, so a second join without new
// text repeats the same ones.
void SimulatedSpeaker::onWifiJoin ()
{
	wifiJoins.push_back (wifiPending);
	note ("wifi join '" + wifiPending.ssid + "' password length " + std::to_string (wifiPending.passwordLength) +
	      " sha256 " + wifiPending.passwordSha256);
}

void SimulatedSpeaker::onBlobEvent (ZqEventRecord* record)
{
	note ("BO " + fourCCText (static_cast<BinaryObjectEvent*> (record)->kind));
}

void SimulatedSpeaker::onFileRequest (ZqEventRecord* record)
{
	files.onRequest (*static_cast<FileRequestEvent*> (record));
}

void SimulatedSpeaker::onTimecodeEvent (ZqEventRecord* record)
{
	note ("TC " + fourCCText (static_cast<TaggedValuesEvent*> (record)->tag));
}

void SimulatedSpeaker::onMiEvent (ZqEventRecord* record)
{
	note ("MI");
}

void SimulatedSpeaker::onClientTimedOut (ClientRecord& client)
{
	note ("client timed out");
}

// Drops the subscribers that the base class no longer has as clients. The iterator advances either
// by itself or through erase's result, since an erased one must not be incremented.
void SimulatedSpeaker::onClientsChanged ()
{
	for (auto entry = subscribers.begin (); entry != subscribers.end ();)
		if (hasClient (entry->first))
			++entry;
		else
			entry = subscribers.erase (entry);
}

//************************************************************************************************
// Outgoing
//************************************************************************************************

void SimulatedSpeaker::tick ()
{
	// Read once, so the reset and all subscribers are judged against the same moment.
	int64_t time = now ();
	// A negative resetDue means that no reset is pending; it is cleared first so that the reset
	// runs once.
	if (resetDue >= 0 && time >= resetDue)
	{
		resetDue = -1;
		factoryReset ();
	}
	for (auto& entry : subscribers)
	{
		Subscriber& subscriber = entry.second;
		if (!streamingMeters || subscriber.meters.empty () || time < subscriber.nextMeters)
			continue;
		for (uint32_t meter : subscriber.meters)
			sendMeters (entry.first, meter, time);
		// Adding to the due time rather than to now keeps the rhythm when ticks come late. With a
		// period of 50 and meters due at 1000, a tick at 1020 sets 1050, while one at 1200 would
		// give 1050 and so starts afresh at 1250.
		subscriber.nextMeters += kMeterPeriod;
		if (subscriber.nextMeters <= time)
			subscriber.nextMeters = time + kMeterPeriod; // held up: no burst to catch up
	}
	checkTimeouts ();
	for (const Abort& abort : aborts)
	{
		// The abort carries its own source and target, so it goes straight to the network manager
		// and not through send, which picks addresses for a subscriber.
		auto record = blankRecord<FileAbortEvent> ();
		record.a = abort.from;
		record.b = abort.to;
		record.transferId = abort.id;
		getNetworkManager ().sendEvent (&record, false);
		note ("sent FA");
	}
	aborts.clear ();
}

// Fixes every later meter value to one byte. While meterByte is negative, sendMeters draws its
// sawtooth instead.
void SimulatedSpeaker::setMeterLevel (double decibels)
{
	meterByte = meterByteOf (decibels);
	note ("meter level " + std::to_string (meterByte));
}

// Converts decibels to a linear amplitude over 0 to 255: 0 dB gives 255, -6 dB gives 128 and minus
// infinity 0. Levels above 0 dB count as 0 dB, so the result fits the byte; NaN is caught first
// because it cannot be rounded.
uint8_t SimulatedSpeaker::meterByteOf (double decibels)
{
	if (std::isnan (decibels))
		return 0;
	double amplitude = std::pow (10.0, std::min (decibels, 0.0) / 20.0);
	return uint8_t (std::lround (amplitude * 255.0));
}

// Each group names a target and the range of values, by first index and count, that belongs to it.
// With four outputs, levl outside the KV family gives the ranges 0-1, 2-9 and 10-11, twelve values
// in all; a KV device gives 0-1 and 2-5, six values.
void SimulatedSpeaker::sendMeters (uint32_t clientId, uint32_t meterId, int64_t time)
{
	auto record = blankRecord<MeterBytesEvent> ();
	record.b = clientId;
	record.meterId = meterId;
	// At most four outputs are metered, however many the image has.
	int32_t outputs = image.countOutputs ();
	if (outputs > 4)
		outputs = 4;
	auto group = [&record] (uint16_t target, uint16_t first, uint16_t count) {
		record.groups[record.groupCount++] = MeterGroup {target, first, count};
	};
	uint16_t n = uint16_t (outputs);
	if (meterId == kLevels)
	{
		group (0, 0, 2);
		group (4, 2, uint16_t (kvFamily ? n : 2 * n));
		if (!kvFamily)
			group (9, uint16_t (2 + 2 * n), 2);
	}
	else if (meterId == kReduction)
	{
		if (kvFamily)
		{
			group (4, 0, n);
			group (0, n, n);
		}
		else
			group (0, 0, 1);
	}
	else
		group (0, 0, n);
	// The value count is the furthest end of a group, so it always covers what the groups refer to
	// and need not be kept in step by hand.
	uint16_t count = 0;
	for (int g = 0; g < record.groupCount; g++)
		if (record.groups[g].first + record.groups[g].count > count)
			count = uint16_t (record.groups[g].first + record.groups[g].count);
	record.valueCount = count;
	// A slow sawtooth per value, so that a client sees the meters move,
	// unless a level was set.
	uint32_t step = uint32_t (time / kMeterPeriod);
	// Rises by 5 each period, is offset by 37 per value and wraps at 256: at step 10 the first two
	// values are 50 and 87, and at step 60 the first is 44.
	for (uint16_t i = 0; i < count; i++)
		record.values[i] = meterByte >= 0 ? uint8_t (meterByte) : uint8_t ((step * 5 + i * 37) & 0xFF);
	send (record, false);
}

void SimulatedSpeaker::sendMessage (uint32_t clientId, uint32_t encoding, const DocumentWriter& writer)
{
	std::vector<uint8_t> bytes = encodeMessage (encoding, writer);
	// One record type serves all four encodings; the type is overwritten so that the receiver
	// picks the right decoder.
	auto record = blankRecord<JsonMessageEvent> ();
	record.type = encoding;
	record.b = clientId;
	// The record points into bytes, which therefore has to live until send has returned.
	record.data = bytes.data ();
	record.length = uint32_t (bytes.size ());
	send (record, false);
}

// Encodes anew for each subscriber, because each may have chosen another encoding. The writer thus
// runs once per subscriber and must be repeatable.
void SimulatedSpeaker::sendToSubscribers (const DocumentWriter& writer)
{
	for (const auto& entry : subscribers)
		sendMessage (entry.first, entry.second.encoding, writer);
}

void SimulatedSpeaker::sendSynchronizeTo (uint32_t clientId, uint32_t encoding)
{
	sendMessage (clientId, encoding, [this] (IAttributeHandler& handler) {
		writeMessage (handler, "Synchronize", [&] { image.writeSynchronize (handler, 0); });
	});
}

void SimulatedSpeaker::sendSynchronize ()
{
	for (const auto& entry : subscribers)
		sendSynchronizeTo (entry.first, entry.second.encoding);
}

// Also updates the image, so a later Synchronize agrees with the event. A position that is not
// finite is sent as given but not stored.
void SimulatedSpeaker::sendValue (const std::string& path, float position, uint16_t flags)
{
	auto record = blankRecord<ParamValueEvent> ();
	copyText (record.path, path);
	record.flags = flags;
	record.value = position;
	int32_t index = image.find (path);
	if (index >= 0 && std::isfinite (position))
		image.parameter (index).position = position;
	sendToAll (record, false);
}

void SimulatedSpeaker::sendList (const std::string& path, float position, const std::string& items)
{
	auto record = blankRecord<ParamListEvent> ();
	copyText (record.path, path);
	record.value = position;
	copyText (record.items, items);
	// The device keeps the items it sent: a later Synchronize lists them too.
	int32_t index = image.find (path);
	if (index >= 0)
	{
		ImageParameter& parameter = image.parameter (index);
		parameter.items.clear ();
		// Parsed from the record's copy and not from the argument, so the image keeps just what
		// fitted into the event. Empty lines are dropped: "A\n\nB" gives the items A and B.
		std::istringstream lines (record.items);
		for (std::string line; std::getline (lines, line);)
			if (!line.empty ())
				parameter.items.push_back (line);
		parameter.position = position;
	}
	sendToAll (record, false);
}

void SimulatedSpeaker::sendText (const std::string& path, const std::string& text)
{
	auto record = blankRecord<ParamStringEvent> ();
	copyText (record.path, path);
	copyText (record.text, text);
	int32_t index = image.find (path);
	// Takes the text as cut to the event's field, so image and clients hold the same.
	if (index >= 0)
		image.parameter (index).text = record.text;
	sendToAll (record, false);
}

// Sends the event only; unlike sendValue and sendText it leaves the image as it was.
void SimulatedSpeaker::sendRange (const std::string& path, float position, float min, float max, float mid, float def,
                                  const std::string& curve, const std::string& units)
{
	auto record = blankRecord<ParamRangeEvent> ();
	copyText (record.path, path);
	record.value = position;
	record.minimum = min;
	record.maximum = max;
	record.mid = mid;
	record.defaultValue = def;
	copyText (record.curveName, curve);
	copyText (record.unitName, units);
	sendToAll (record, false);
}

// A part that the image does not know still goes out, with its name and no content.
void SimulatedSpeaker::sendSynchronizePart (const std::string& part)
{
	int32_t component = image.findComponent (part);
	sendToSubscribers ([&] (IAttributeHandler& handler) {
		writeMessage (handler, "SynchronizePart", [&] {
			setText (handler, "part", part);
			if (component >= 0)
				image.writeSynchronize (handler, component);
		});
	});
}

// The three titles are fixed and do not come from the image, so the menu may differ from the
// parameter's own items.
void SimulatedSpeaker::sendUpdateMenu (const std::string& paramName)
{
	sendToSubscribers ([&] (IAttributeHandler& handler) {
		writeMessage (handler, "UpdateMenu", [&] {
			setText (handler, "paramName", paramName);
			String items ("items");
			handler.startArray (items);
			for (const char* title : {"Default", "Speech", "Live Music"})
			{
				String entry;
				handler.startObject (entry);
				setText (handler, "title", title);
				handler.endObject (entry);
			}
			handler.endArray (items);
		});
	});
}

// Only tells the clients: the subscribers stay in the map and go on receiving meters and messages.
void SimulatedSpeaker::sendSubscriptionLost ()
{
	sendToSubscribers ([] (IAttributeHandler& handler) { writeMessage (handler, "SubscriptionLost", nullptr); });
}

void SimulatedSpeaker::dropConnections ()
{
	getNetworkManager ().closeAllConnections ();
}

//************************************************************************************************
// The hostile device
//************************************************************************************************

void SimulatedSpeaker::sendBrokenJson ()
{
	// Ends right where a value is expected, so a parser runs out of input inside two open objects.
	// It is sent as plain JSON whatever encoding the client chose.
	static const char kText[] = "{\"id\":\"Synchronize\",\"url\":\"\",\"values\":{\"volume\":";
	for (const auto& entry : subscribers)
	{
		auto record = blankRecord<JsonMessageEvent> ();
		record.b = entry.first;
		record.data = reinterpret_cast<const uint8_t*> (kText);
		record.length = sizeof (kText) - 1;
		send (record, false);
	}
}

// Goes out marked as compressed JSON even to clients that subscribed with another encoding.
void SimulatedSpeaker::sendBrokenZlib ()
{
	static const uint8_t kBytes[] = {0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A};
	for (const auto& entry : subscribers)
	{
		auto record = blankRecord<CompressedJsonMessageEvent> ();
		record.b = entry.first;
		record.data = kBytes;
		record.length = sizeof (kBytes);
		send (record, false);
	}
}

// Compressed once and shared by all subscribers. A size above 16777216 passes kMaxExpanded, the
// limit that decodeMessage itself keeps.
void SimulatedSpeaker::sendZlibBomb (uint32_t size)
{
	// A valid message whose one string value is size blanks: it compresses about a thousandfold.
	std::vector<uint8_t> bytes =
		compressFilled ("{\"id\":\"Synchronize\",\"url\":\"\",\"padding\":\"", ' ', size, "\"}");
	for (const auto& entry : subscribers)
	{
		auto record = blankRecord<CompressedJsonMessageEvent> ();
		record.b = entry.first;
		record.data = bytes.data ();
		record.length = uint32_t (bytes.size ());
		send (record, false);
	}
}

// Builds the records directly instead of calling sendValue, so the image is not consulted.
void SimulatedSpeaker::sendUnknownValues (int32_t count)
{
	char path[64];
	for (int32_t i = 0; i < count; i++)
	{
		std::snprintf (path, sizeof (path), "Speaker/nowhere/param%d", i);
		auto record = blankRecord<ParamValueEvent> ();
		copyText (record.path, path);
		record.value = 0.5f;
		sendToAll (record, false);
	}
}

void SimulatedSpeaker::sendFullList (const std::string& path)
{
	auto record = blankRecord<ParamListEvent> ();
	copyText (record.path, path);
	// Stops before the last byte, which stays zero and ends the text. Lines are seven letters
	// long, starting "abcdefg" and then "bcdefga", so neighbouring items differ.
	for (size_t i = 0; i + 1 < sizeof (record.items); i++)
		record.items[i] = (i % 8 == 7) ? '\n' : char ('a' + i % 7);
	sendToAll (record, false);
}

void SimulatedSpeaker::sendOverclaimingMeter ()
{
	for (const auto& entry : subscribers)
	{
		auto record = blankRecord<MeterBytesEvent> ();
		record.b = entry.first;
		record.meterId = kLevels;
		// zqnet carries at most 1024 values; the 2000 that a device may claim
		// on the wire come from overclaimingMeterPayload through a raw peer.
		record.valueCount = MeterBytesEvent::kMaxValues;
		record.groupCount = MeterBytesEvent::kMaxGroups;
		// Even the first group runs from 1000 to 1500, beyond the 1024 values carried, and the
		// later ones reach further still.
		for (int g = 0; g < MeterBytesEvent::kMaxGroups; g++)
			record.groups[g] = MeterGroup {uint16_t (g == 0 ? 0 : 4), uint16_t (1000 + g * 100), 500};
		for (int i = 0; i < MeterBytesEvent::kMaxValues; i++)
			record.values[i] = 255;
		send (record, false);
	}
}

// Builds the raw bytes of a meter event, 2033 in all. Numbers are written low byte first, so 2000
// becomes D0 07; only the meter id keeps its reading order.
std::vector<uint8_t> overclaimingMeterPayload (uint16_t source, uint16_t target)
{
	std::vector<uint8_t> payload = {0x4D, 0x42};
	auto u16 = [&payload] (uint16_t value) {
		payload.push_back (uint8_t (value));
		payload.push_back (uint8_t (value >> 8));
	};
	u16 (source);
	u16 (target);
	for (char c : {'l', 'e', 'v', 'l'})
		payload.push_back (uint8_t (c)); // the meter id, big-endian
	u16 (0);                             // sub-id
	u16 (2000);                          // value count
	for (int i = 0; i < 2000; i++)
		payload.push_back (uint8_t (i));
	payload.push_back (3); // groups: the last two point past the values
	// Target, first and count for each group: 0-1 is valid, 1990 plus 20 ends at 2010 and so past
	// the 2000 values, and 4000 starts beyond them.
	for (uint16_t field : {0, 0, 2, 4, 1990, 20, 9, 4000, 2})
		u16 (field);
	return payload;
}

// Bypasses send, which would replace the source with endpointId while a raw target is set.
void SimulatedSpeaker::sendForeignSource (uint32_t source)
{
	for (const auto& entry : subscribers)
	{
		auto record = blankRecord<ParamValueEvent> ();
		record.a = source;
		record.b = entry.first;
		copyText (record.path, "Speaker/line/ch1/volume");
		record.value = 1.0f;
		getNetworkManager ().sendEvent (&record, false);
	}
}

// Refuses a target when there is no raw sender, since send would then call an empty function. Zero
// is always accepted and returns to normal sending.
bool SimulatedSpeaker::setRawTarget (uint32_t target)
{
	if (target != 0 && !rawSender)
		return false;
	rawTarget = target;
	return true;
}

int32_t SimulatedSpeaker::send (ZqEventRecord& record, bool noSplit)
{
	if (rawTarget == 0)
		return ServerEndpoint::send (record, noSplit);
	// Must be read before b is overwritten: the raw sender needs the client to reach, while the
	// record carries the raw target.
	uint32_t client = record.b;
	record.a = endpointId;
	record.b = rawTarget;
	return rawSender (client, record) ? 0 : 101;
}

void SimulatedSpeaker::sendToAll (ZqEventRecord& record, bool noSplit)
{
	if (rawTarget == 0)
	{
		ServerEndpoint::sendToAll (record, noSplit);
		return;
	}
	for (const auto& entry : subscribers)
	{
		// Set again on every round, because send has replaced it with the raw target.
		record.b = entry.first;
		send (record, noSplit);
	}
}

void SimulatedSpeaker::sendCutSynchronize (const std::function<void ()>& cut)
{
	// The first two chunks of a Synchronize too large for one event, as the
	// network manager would cut it; the rest never comes.
	DeviceImage large = DeviceImage::makeLarge (4000);
	std::vector<uint8_t> bytes = encodeMessage (JsonMessageEvent::kType, [&] (IAttributeHandler& handler) {
		writeMessage (handler, "Synchronize", [&] { large.writeSynchronize (handler, 0); });
	});
	for (const auto& entry : subscribers)
		for (uint32_t offset = 0; offset < 2 * ChunkEvent::kMaxChunk && offset < bytes.size ();
		     offset += ChunkEvent::kMaxChunk)
		{
			auto record = blankRecord<ChunkEvent> ();
			record.b = entry.first;
			record.innerType = JsonMessageEvent::kType;
			record.offset = offset;
			record.total = uint32_t (bytes.size ());
			record.data = bytes.data () + offset;
			// Both chunks claim the full length, so the document has to hold at least two whole
			// chunks; keep the count given to makeLarge high enough for that.
			record.length = ChunkEvent::kMaxChunk;
			// Already a chunk, so the network layer is told not to split it again.
			send (record, true);
		}
	if (cut)
		cut ();
	else
	{
		// The chunks must leave before the connections close, or the client would not see a
		// transfer break off midway. A caller that passes cut decides for itself how the break
		// happens.
		getNetworkManager ().flush (500);
		dropConnections ();
	}
}

} // namespace SimSpeaker
