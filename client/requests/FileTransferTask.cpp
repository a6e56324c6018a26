/*
 * Runs one file request as a task. prepare opens the local file and issues the request; then
 * either run waits for it in a loop, or runAsync hands out an operation of its own, which
 * onCompleted brings to the end state. A retrieve writes into a ".partial" file beside the
 * destination, and finish renames it on success or removes it otherwise.
 */
#include "client/FileTransferTask.h"

#include "client/DeviceFileUrl.h"

#include "platform/gui/Gui.h"
#include "platform/gui/Progress.h"
#include "storage/IFileSystem.h"

#include <cstdio>

FileTransferTask::FileTransferTask (uint32_t verb, uint32_t endpointId, INetworkManager* network,
                                    IFileTransferManager* transfers)
: verb (verb),
  endpointId (endpointId),
  network (network),
  transfers (transfers)
{}

FileTransferTask::~FileTransferTask ()
{
	// The operation may outlive the task and would otherwise call a destroyed handler.
	if (operation)
		operation->setCompletionHandler (nullptr);
}

tresult FileTransferTask::queryInterface (UIDRef iid, void** object)
{
	if (iid == IAsyncCompletionHandler::kIID)
	{
		*object = static_cast<IAsyncCompletionHandler*> (this);
		retain ();
		return kResultOk;
	}
	return Task::queryInterface (iid, object);
}

bool FileTransferTask::isRetrieve () const
{
	return verb == FileRequestOperation::kRetrieve || verb == FileRequestOperation::kRetrieveCompressed;
}

void FileTransferTask::partialUrlOf (Url& partial, const Url& destination)
{
	partial.assign (const_cast<Url&> (destination));
	String path (destination.getPath ());
	// "mix.dat" is received as "mix.dat.partial" in the same folder, so the destination's name
	// appears only with a complete file.
	path.appendASCII (".partial");
	partial.setPath (path, Url::kFile);
}

String FileTransferTask::getTitle () const
{
	String title;
	if (verb == FileRequestOperation::kStore)
		getDestination ().getName (title, true);
	else
		title = getSource ().getPath ();
	return title;
}

bool FileTransferTask::prepare ()
{
	if (operation)
	{
		// A task prepared again must not be called back by its earlier request.
		operation->setCompletionHandler (nullptr);
		operation = nullptr;
	}
	FileRequestClient client (endpointId, network, transfers);
	Url source (getSource ());
	Url destination (getDestination ());
	switch (verb)
	{
	case FileRequestOperation::kDelete:
		operation = client.remove (source);
		break;
	case FileRequestOperation::kList:
		operation = client.list (source);
		break;
	case FileRequestOperation::kRename:
	{
		String newName;
		// Only the last part of the destination counts as the new name; its folder is not sent.
		destination.getName (newName, true);
		operation = client.rename (source, newName);
		break;
	}
	case FileRequestOperation::kRetrieve:
	case FileRequestOperation::kRetrieveCompressed:
	{
		Url partial;
		partialUrlOf (partial, destination);
		localStream = GetFileSystem ().openStream (partial, IFileSystem::kWriteMode);
		if (!localStream)
			return false;
		operation =
			client.retrieve (localStream.get (), source, verb == FileRequestOperation::kRetrieveCompressed, conversion);
		break;
	}
	case FileRequestOperation::kStore:
	case FileRequestOperation::kStoreCompressed:
		localStream = GetFileSystem ().openStream (source, IFileSystem::kReadMode);
		if (!localStream)
			return false;
		operation =
			client.store (localStream.get (), destination, verb == FileRequestOperation::kStoreCompressed, conversion);
		break;
	default:
		break;
	}
	// False for an unknown verb or when the client gave no operation. A request refused for an
	// overlong path still has one and counts as prepared; finish then finds it not completed.
	return bool (operation);
}

void FileTransferTask::cleanUp ()
{
	// The request's callback and result hold the local stream as well, so dropping localStream
	// alone would leave the file open.
	if (operation)
		if (auto* request = unknownCast<FileRequestOperation> (operation.get ()))
			request->clearResult ();
	localStream = nullptr;
}

bool FileTransferTask::finish ()
{
	bool completed = operation && operation->getState () == IAsyncOperation::kCompleted;
	if (!isRetrieve ())
	{
		// After success the streams are kept, so that the result of a list can still be read.
		if (!completed)
			cleanUp ();
		return completed;
	}
	// The partial file is closed before it takes the destination's place or goes.
	cleanUp ();
	Url partial;
	partialUrlOf (partial, getDestination ());
	if (completed)
	{
		char from[4096] = {};
		char to[4096] = {};
		Url destination (getDestination ());
		// A path that does not fit its buffer or a failed rename turns the outcome into a failure,
		// and the partial file is then removed below.
		if (!partial.getNativePathUTF8 (from, sizeof (from)) || !destination.getNativePathUTF8 (to, sizeof (to)) ||
		    std::rename (from, to) != 0)
			completed = false;
	}
	if (!completed)
		GetFileSystem ().removeFile (partial);
	return completed;
}

bool FileTransferTask::run (IProgressSink* progress)
{
	// Held for the whole run: a cancel may make this task let it go.
	AutoPtr<IAsyncOperation> held = operation;
	auto* request = unknownCast<FileRequestOperation> (held.get ());
	if (progress == nullptr || request == nullptr)
		return false;
	ProgressState unknown;
	unknown.value = -1.;
	unknown.flags = ProgressState::kValueUnknown;
	progress->updateProgress (unknown);
	request->setProgress (progress);
	// Each pass lets the GUI handle its events, so that the state can change while this method
	// waits. A cancel takes the operation out of kStarted and so ends the loop.
	while (held->getState () == IAsyncOperation::kStarted)
	{
		if (progress->isCanceled ())
			cancel ();
		else
			GetGUI ()->runPass ();
	}
	// The sink belongs to the caller, while the operation can live on after this call.
	request->setProgress (nullptr);
	bool completed = finish ();
	// A completed operation stays, so that its result remains available.
	if (!completed)
		operation = nullptr;
	return completed;
}

IAsyncOperation* FileTransferTask::runAsync ()
{
	if (!operation)
		return nullptr;
	auto* handedOut = new AsyncOperation;
	handedOut->setState (operation->getState ());
	// Must be set before the handler is installed, because onCompleted may run within that call,
	// pass the state on and clear ownOperation. For the same reason the return below goes through
	// handedOut.
	ownOperation = AutoPtr<AsyncOperation>::shared (handedOut);
	// A request that ended already calls the handler at once.
	operation->setCompletionHandler (this);
	return handedOut->asOperation ();
}

void FileTransferTask::cancel ()
{
	// A cancel completes the operation, and the completion may let this task
	// drop it; it is held for the length of its own cancel.
	if (AutoPtr<IAsyncOperation> held = operation)
		held->cancel ();
}

void FileTransferTask::onCompleted (IAsyncOperation* completed)
{
	// Setting the state of ownOperation may lead others to release this task, so it holds itself
	// until the method ends.
	AutoPtr<FileTransferTask> hold = AutoPtr<FileTransferTask>::shared (this);
	int32_t state = completed ? completed->getState () : IAsyncOperation::kFailed;
	if (operation)
	{
		// Runs before ownOperation changes state, so the partial file has been dealt with when the
		// caller hears of the end.
		finish ();
		operation->setCompletionHandler (nullptr);
		if (state != IAsyncOperation::kCompleted)
			operation = nullptr;
	}
	if (ownOperation)
	{
		ownOperation->setState (state);
		ownOperation = nullptr;
	}
}
