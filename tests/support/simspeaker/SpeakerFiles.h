#pragma once
// The in-memory file store of a simulated speaker, served by the client's
// file request server over the file transfer manager: all seven verbs.
// Paths from a peer name entries of this store only, never host files.
// A stored firmware set (script and checksum file at the root, the image
// under "DFU/") has its image checked against the checksum file.

#include "client/FileRequestServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SimSpeaker {

class SpeakerFiles: public FileRequestServer
{
public:
	/** What the next request meets. */
	enum class Mode
	{
		kNormal,
		kFail,   ///< a failed block (status 2): the first block sent, or the answer to a store
		kRefuse, ///< status 3 instead of a transfer
		kAbort   ///< an abort (FA) after the last block
	};

	using Log = std::function<void (const std::string& line)>;
	/** Asks the owner to send an abort for a transfer (from, to, id) at its next pass. */
	using AbortRequest = std::function<void (uint32_t from, uint32_t to, uint32_t id)>;

	static constexpr const char* kFirmwareScript = "fw-local-upgrade.sh";
	static constexpr const char* kFirmwareChecksum = "fw-local-upgrade.md5";
	static constexpr const char* kFirmwareImage = "DFU/upgrade.bin";
	static constexpr uint32_t kMaxEntry = 64u * 1024 * 1024;

	SpeakerFiles (INetworkManager* network, IFileTransferManager* transfers, Log log, AbortRequest abort);

	void setNextMode (Mode mode) { nextMode = mode; }
	/** Stores are accepted confirming (status events on); the confirmation is sent or withheld. */
	void setConfirming (bool confirming, bool sendConfirmation);

	void onRequest (const FileRequestEvent& request) override;

	const std::map<std::string, std::vector<uint8_t>>& getEntries () const { return entries; }
	const std::vector<uint8_t>* findEntry (const std::string& path) const;
	void putEntry (const std::string& path, std::vector<uint8_t> data);
	/** "ok", "mismatch" or "" while the set is incomplete. */
	const std::string& getFirmwareCheck () const { return firmwareCheck; }

	/** Called by the store handler when its transfer is over. */
	void commit (const std::string& path, bool complete, bool compressed, std::vector<uint8_t>& data);
	bool withholdsConfirmation () const { return confirming && !sendConfirmation; }
	/** Switches the status events off so that the manager sends no confirmation. */
	void withholdNow ();

protected:
	bool removeFile (const char* path) override;
	bool renameFile (const char* path, const char* newName) override;
	IFileTransferHandler* openListing (const char* path, const char* argument) override;
	IFileTransferHandler* openForReading (const char* path, bool compressed) override;
	IFileTransferHandler* openForWriting (const char* path, bool compressed) override;

private:
	std::map<std::string, std::vector<uint8_t>> entries;
	Log log;
	AbortRequest abort;
	Mode nextMode = Mode::kNormal;
	Mode currentMode = Mode::kNormal;
	const FileRequestEvent* currentRequest = nullptr;
	bool confirming = false;
	bool sendConfirmation = true;
	std::string firmwareCheck;

	void checkFirmware ();
};

} // namespace SimSpeaker
