#pragma once
// The folder of firmware packages: "DFU" in the program's folder of the
// user's documents ("Kestrova", then the application title). A package is a
// sub-folder whose own sub-folder "upgrade" holds the package's files.

#include <cstdint>

#include "app/BatchOperation.h"

class String;
class Url;
class INetworkManager;
class IFileTransferManager;

/** The DFU folder, created when it does not exist; false when the documents
    folder is unknown. */
bool getDfuFolder (Url& location);

/** The file in the "upgrade" folder of the package selected in the DFU list
    (location set to it); false when nothing is selected or the file does not
    exist. */
bool dfuFileExists (Url& location, const String& fileName);

/** When the selected package holds the file: a task storing it on the device
    (verb, from the local endpoint to destination folder + file name on the
    server) appended to the batch. The managers default to the process's. */
void addDfuFileRequest (const String& fileName, BatchOperation& batch, uint32_t endpointId, uint32_t serverId,
                        const String& destinationFolder, uint32_t verb, INetworkManager* network = nullptr,
                        IFileTransferManager* transfers = nullptr);
