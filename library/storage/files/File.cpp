/*
 * Wraps a path in an object with file operations, open to scripts as well, and adds helpers that
 * load or save whole files. The methods pass the path on to the global file system; create and
 * remove pick the folder or the file call by the path's type. Script calls arrive in invokeMethod
 * and mostly end in the same methods. The save helpers write through FileReplacement, and
 * signalFileSystem reports to listeners found through a named atom.
 */
#include "storage/File.h"
#include "files/FileReplacement.h"

#include "storage/FileUtilities.h"
#include "storage/IStorable.h"
#include "storage/IFileSystem.h"

#include "core/object/IMessage.h"
#include "core/object/Message.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"
#include "core/streams/MemoryStreamObject.h"
#include "platform/system/AtomTable.h"
#include "platform/system/SignalHandler.h"
#include "text/streams/IStream.h"
#include "text/streams/IMemoryStream.h"

namespace {

// A row with a null name ends each table.
const ClassRecord::PropertyRow kFileProperties[] = {{"path", 0, nullptr}, {nullptr, 0, nullptr}};
const ClassRecord::MethodRow kFileMethods[] = {{"exists", nullptr, nullptr},   {"remove", "bool, bool", nullptr},
                                               {"rename", "newName", nullptr}, {"moveTo", "dstPath", nullptr},
                                               {"copyTo", "dstPath", nullptr}, {nullptr, nullptr, nullptr}};

/** The IUrl of an object value, or null. */
IUrl* urlOf (const Variant& value)
{
	// The caller must not release the result and may use it only while value holds the object.
	IUnknown* object = value.getObject ();
	if (object == nullptr)
		return nullptr;
	void* url = nullptr;
	if (object->queryInterface (IUrl::kIID, &url) != kResultOk || url == nullptr)
		return nullptr;
	static_cast<IUrl*> (url)->release (); // the value holds the object
	return static_cast<IUrl*> (url);
}

Variant answer (bool result)
{
	return Variant (int32_t (result ? 1 : 0));
}

} // namespace

DEFINE_CLASS_HIDDEN (File, Object, "File");

namespace {

// Fills the class record during static initialization. It has to stay below DEFINE_CLASS_HIDDEN,
// as static objects of one source file are built in the order of their definitions.
struct FileClassSetup
{
	FileClassSetup ()
	{
		File::classRecord.setPropertyTable (kFileProperties);
		File::classRecord.setMethodTable (kFileMethods);
	}
} fileClassSetup;

} // namespace

File::File (IUrl& url)
: path (url)
{}

File::File (const File& other)
: Object (),
  path (other.path)
{}

bool File::exists () const
{
	// The file system takes the path as non-const, hence the cast here and in the other const
	// methods.
	return GetFileSystem ().fileExists (const_cast<Url&> (path));
}

bool File::create ()
{
	if (path.getType () == Url::kFolder)
		return GetFileSystem ().createFolder (path);
	// Opening for writing is what makes the file; the stream itself is not needed and is released
	// on return.
	AutoPtr<IStream> stream (GetFileSystem ().openStream (path, IFileSystem::kWriteMode));
	return stream != nullptr;
}

bool File::remove (int32_t options)
{
	if (path.getType () == Url::kFolder)
		return GetFileSystem ().removeFolder (path, options);
	return GetFileSystem ().removeFile (path, options);
}

IStream* File::openStream (int32_t mode, IUnknown* context) const
{
	return GetFileSystem ().openStream (const_cast<Url&> (path), mode, context);
}

IFileIterator* File::newIterator (int32_t mode) const
{
	return GetFileSystem ().newIterator (const_cast<Url&> (path), mode);
}

bool File::rename (const String& name, int32_t options)
{
	if (!GetFileSystem ().renameFile (path, name, options))
		return false;
	// Changed only after success, so a failed rename leaves this object at the old name.
	path.setName (name, Url::kKeepType);
	return true;
}

bool File::moveTo (IUrl& destination, int32_t options, IUnknown* progress)
{
	if (!GetFileSystem ().moveFile (destination, path, options, progress))
		return false;
	path.assign (destination);
	return true;
}

// Unlike moveTo, this leaves the object at the source path.
bool File::copyTo (IUrl& destination, int32_t options, IUnknown* progress) const
{
	return GetFileSystem ().copyFile (destination, const_cast<Url&> (path), options, progress);
}

bool File::getProperty (Variant& value, const CString& name)
{
	if (name != "path")
		return Object::getProperty (value, name);
	// Scripts get a copy, so changing it does not move this file. The Variant has to hold it,
	// since the AutoPtr lets go on return.
	AutoPtr<Url> copy (new Url (path));
	value = Variant (copy->asUnknown (), true);
	return true;
}

bool File::setProperty (const CString& name, const Variant& value)
{
	if (name != "path")
		return Object::setProperty (name, value);
	// A value that offers no IUrl clears the path and still counts as set.
	if (IUrl* url = urlOf (value))
		path.assign (*url);
	else
		path = Url::kEmpty;
	return true;
}

bool File::invokeMethod (Variant& result, IMessage& message)
{
	const CString& id = message.getID ();
	int32_t count = message.getArgCount ();
	if (id == "exists")
		result = answer (exists ());
	else if (id == "remove")
	{
		// Left out arguments count as yes: on a folder, remove() gives trash plus content,
		// remove(0) content only and remove(1, 0) trash only. For a file the second argument has
		// no effect.
		int32_t options = count == 0 ? IFileSystem::kRemoveToTrash : 0;
		const Variant& first = message.getArg (0);
		if (count > 0 && first.isNumeric () && first.asFloat () != 0.)
			options = IFileSystem::kRemoveToTrash;
		const Variant& second = message.getArg (1);
		bool folder = path.getType () == Url::kFolder;
		if (folder && (count < 2 || (second.isNumeric () && second.asFloat () != 0.)))
			options |= IFileSystem::kRemoveContent;
		result = answer (folder ? GetFileSystem ().removeFolder (path, options)
		                        : GetFileSystem ().removeFile (path, options));
	}
	else if (id == "rename")
	{
		const Variant& first = message.getArg (0);
		String name;
		if (first.isString ())
			name = String (first.getStringObject ());
		result = answer (rename (name, 0));
	}
	else if (id == "moveTo" || id == "copyTo")
	{
		IUrl* destination = urlOf (message.getArg (0));
		if (destination == nullptr)
			result = answer (false);
		else
		{
			// The destination may be this file's own path object.
			Url target (*destination);
			result = answer (id == "moveTo" ? moveTo (target, 0, nullptr) : copyTo (target, 0, nullptr));
		}
	}
	else
		return Object::invokeMethod (result, message);
	return true;
}

//------------------------------------------------------------------------------------------------

IMemoryStream* loadFileContent (IUrl& url, IFileSystem* fileSystem)
{
	// A null fileSystem selects the global one.
	IFileSystem& system = fileSystem ? *fileSystem : GetFileSystem ();
	AutoPtr<IStream> stream (system.openStream (url, IFileSystem::kReadMode));
	if (!stream)
		return nullptr;
	return FileUtilities::loadStreamContent (*stream);
}

bool saveBufferToFile (IUrl& url, IMemoryStream& data)
{
	// Takes the count of bytes written as the size, so unused room in the buffer does not reach
	// the file.
	return FileReplacement::replace (GetFileSystem (), url, data.getMemoryAddress (), data.getBytesWritten ());
}

bool saveStorableToFile (IUrl& url, IStorable& storable)
{
	// The lambda passes on the result of save, which tells replace whether the content is
	// complete. It refers to storable, so it must not be kept beyond this call.
	return FileReplacement::replace (GetFileSystem (), url, [&] (IStream& stream) { return storable.save (stream); });
}

bool loadStorableFromFile (IUrl& url, IStorable& storable)
{
	AutoPtr<IStream> stream (GetFileSystem ().openStream (url, IFileSystem::kReadMode));
	// Without a stream the test stops at once with false, and storable is left untouched.
	return stream && storable.load (*stream);
}

// Does nothing when the atom is missing or is no ISubject, and callers get no sign of that.
void signalFileSystem (const CString& messageId, IUnknown* object)
{
	AutoPtr<IUnknown> atom (GetAtomTable ()->getAtom (CString ("Vyr.FileSystem")));
	if (!atom)
		return;
	void* subject = nullptr;
	if (atom->queryInterface (ISubject::kIID, &subject) != kResultOk || subject == nullptr)
		return;
	// Takes over the reference that queryInterface added, so it is released on return.
	AutoPtr<ISubject> channel (static_cast<ISubject*> (subject));
	AutoPtr<Message> message (new Message (messageId, Variant (object)));
	GetSignalHandler ()->signal (channel, *message);
}
