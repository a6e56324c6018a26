#include "speaker/app/DfuFolder.h"

#include "speaker/app/DFUInspector.h"

#include "app/RuntimeEnvironment.h"
#include "client/DeviceFileUrl.h"
#include "client/FileTransferTask.h"
#include "platform/files/SystemFolders.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/Url.h"

namespace {

const char* const kCompanyFolder = "Kestrova";
const char* const kDefaultTitle = "Zelt Control";

/** A name of one entry of a folder: not empty, not "." or "..", without "/" or a zero. */
bool isSingleName (const String& name)
{
	int32_t length = name.length ();
	if (length == 0 || name == String (".") || name == String (".."))
		return false;
	for (int32_t i = 0; i < length; i++)
		if (name.charAt (i) == '/' || name.charAt (i) == 0)
			return false;
	return true;
}

} // namespace

bool getDfuFolder (Url& location)
{
	if (!FileUtilities::getSystemFolder (location, PlatformFiles::SystemFolders::kDocuments))
		return false;
	RuntimeEnvironment& root = RuntimeEnvironment::instance ();
	location.descend (String (kCompanyFolder), Url::kFolder);
	location.descend (root.hasTitle () ? root.getTitle () : String (kDefaultTitle), Url::kFolder);
	location.descend (String ("DFU"), Url::kFolder);
	IFileSystem& files = GetFileSystem ();
	if (!files.fileExists (location))
		files.createFolder (location);
	return true;
}

bool dfuFileExists (Url& location, const String& fileName)
{
	DFUInspector& inspector = DFUInspector::instance ();
	ListViewItem* selected = inspector.getList ().getFirstSelectedItem ();
	if (!selected || !getDfuFolder (location))
		return false;
	// The list shows folder names as they are, and a folder's name may hold
	// any character but "/" (control characters and a backslash too). A title that
	// is no single name (".", "..", one with a "/") would lead out of the
	// DFU folder.
	const String& package = selected->getTitle ();
	if (!isSingleName (package))
		return false;
	location.descend (package, Url::kFolder);
	location.descend (String ("upgrade"), Url::kFolder);
	location.descend (fileName, Url::kFile);
	return GetFileSystem ().fileExists (location);
}

void addDfuFileRequest (const String& fileName, BatchOperation& batch, uint32_t endpointId, uint32_t serverId,
                        const String& destinationFolder, uint32_t verb, INetworkManager* network,
                        IFileTransferManager* transfers)
{
	Url source;
	if (!dfuFileExists (source, fileName))
		return;
	auto* task = new FileTransferTask (verb, endpointId, network, transfers);
	task->setSource (source);
	String path (destinationFolder);
	path.append (fileName);
	task->setDestination (DeviceFileUrl (serverId, path, Url::kFile));
	batch.addTask (task);
}
