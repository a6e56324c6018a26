/*
 * Opens, inspects, creates, renames, moves, copies and removes entries by path through POSIX
 * calls, and hands opened files out as FileStream objects. getKind looks at the entry itself with
 * lstat, so a symbolic link counts as a file even when it points to a folder; removing and copying
 * rest on this and treat links as links. A move across file systems becomes a copy followed by a
 * removal, and both of these walk folders recursively through NativeFolderIterator.
 */
#include "platform/files/NativeFileSystem.h"
#include "platform/files/NativeFolderIterator.h"

#include "posix/FileStream.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PlatformFiles {

namespace {

std::atomic<bool> caseSensitive {true};

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an
// empty string, which createFolder and copy take as no parent to create.
std::string parentOf (const std::string& path)
{
	size_t slash = path.rfind ('/');
	if (slash == std::string::npos)
		return std::string ();
	return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

// Guards the calls that remove or replace entries: an empty path and one made only of slashes,
// such as "//", both count as the root.
bool isRoot (const std::string& path)
{
	return path.empty () || path.find_first_not_of ('/') == std::string::npos;
}

/** True when inner is outer or lies below it (by text, which is what the
    copy walks along). */
bool isSameOrInside (const std::string& inner, const std::string& outer)
{
	if (inner == outer)
		return true;
	std::string prefix = outer;
	// The closing slash keeps siblings apart: "/a/bc" does not lie in "/a/b", because the prefix
	// compared is "/a/b/".
	if (prefix.empty () || prefix.back () != '/')
		prefix += '/';
	return inner.compare (0, prefix.size (), prefix) == 0;
}

bool copyRegularFile (const std::string& destination, const std::string& source, mode_t permissions)
{
	int in = ::open (source.c_str (), O_RDONLY | O_CLOEXEC);
	if (in < 0)
		return false;
	// The permissions apply only when the file is created here, and the umask still takes its bits
	// away; an existing file is emptied and keeps its own mode.
	int out = ::open (destination.c_str (), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions & 07777);
	if (out < 0)
	{
		::close (in);
		return false;
	}
	// From here on the two streams own the descriptors and close them on every way out.
	FileStream reader (in);
	FileStream writer (out);
	std::vector<char> buffer (65536);
	bool ok = true;
	for (;;)
	{
		int32_t count = reader.read (buffer.data (), int32_t (buffer.size ()));
		if (count < 0)
		{
			ok = false;
			break;
		}
		if (count == 0)
			break;
		if (writer.write (buffer.data (), count) != count)
		{
			ok = false;
			break;
		}
	}
	return ok;
}

bool copyEntry (const std::string& destination, const std::string& source)
{
	struct stat info;
	if (::lstat (source.c_str (), &info) != 0)
		return false;
	if (S_ISLNK (info.st_mode))
	{
		// st_size should be the length of the link's target, but some file systems, /proc among
		// them, report 0, hence the floor of 4096. One byte stays free for the terminator, which
		// readlink does not write.
		std::vector<char> target (size_t (info.st_size) + 1 > 4096 ? size_t (info.st_size) + 1 : 4096);
		ssize_t length = ::readlink (source.c_str (), target.data (), target.size () - 1);
		if (length < 0)
			return false;
		target[size_t (length)] = 0;
		return ::symlink (target.data (), destination.c_str ()) == 0;
	}
	if (!S_ISDIR (info.st_mode))
		return copyRegularFile (destination, source, info.st_mode);

	// A folder that is already there is merged into: its other entries stay, and files of the same
	// name are overwritten.
	if (::mkdir (destination.c_str (), info.st_mode & 07777) != 0 && errno != EEXIST)
		return false;
	NativeFolderIterator iterator;
	if (!iterator.open (source, NativeFolderIterator::kFiles | NativeFolderIterator::kFolders))
		return false;
	std::string name;
	bool isFolder = false;
	while (iterator.next (name, isFolder))
		if (!copyEntry (destination + "/" + name, source + "/" + name))
			return false;
	return true;
}

// Uses lstat so that a link to a folder is unlinked itself and the folder behind it keeps its
// content. The first failure ends the walk, and what was removed by then stays removed.
bool removeTree (const std::string& path)
{
	struct stat info;
	if (::lstat (path.c_str (), &info) != 0)
		return false;
	if (!S_ISDIR (info.st_mode))
		return ::unlink (path.c_str ()) == 0;
	{
		// The inner scope closes the folder handle before rmdir is called.
		NativeFolderIterator iterator;
		if (!iterator.open (path, NativeFolderIterator::kFiles | NativeFolderIterator::kFolders))
			return false;
		std::string name;
		bool isFolder = false;
		while (iterator.next (name, isFolder))
			if (!removeTree (path + "/" + name))
				return false;
	}
	return ::rmdir (path.c_str ()) == 0;
}

} // namespace

IStream* NativeFileSystem::openStream (const std::string& path, int32_t mode)
{
	int flags;
	if (mode == kRead)
		flags = O_RDONLY;
	else if (mode == kWrite)
		flags = O_WRONLY | O_CREAT | O_TRUNC;
	else
		return nullptr;
	int descriptor = ::open (path.c_str (), flags | O_CLOEXEC, 0666);
	if (descriptor < 0)
		return nullptr;
	struct stat info;
	// A folder can be opened with O_RDONLY without an error, so it is turned away here.
	if (::fstat (descriptor, &info) != 0 || S_ISDIR (info.st_mode))
	{
		::close (descriptor);
		return nullptr;
	}
	auto* stream = new (std::nothrow) FileStream (descriptor);
	if (stream == nullptr)
	{
		::close (descriptor);
		return nullptr;
	}
	return stream;
}

IStream* NativeFileSystem::openRegularFile (const std::string& path)
{
	// Looked at first, so that what is no regular file is not opened at
	// all; the open itself never waits (for a pipe's writer, say), and what
	// it opened is looked at again, since the entry may have been replaced
	// in between.
	if (!isRegularFile (path))
		return nullptr;
	int descriptor = ::open (path.c_str (), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (descriptor < 0)
		return nullptr;
	struct stat info;
	int flags = ::fcntl (descriptor, F_GETFL);
	// O_NONBLOCK was needed for the open alone and is cleared again, so that the stream reads in
	// the ordinary blocking way.
	if (::fstat (descriptor, &info) != 0 || !S_ISREG (info.st_mode) || flags < 0 ||
	    ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
	{
		::close (descriptor);
		return nullptr;
	}
	auto* stream = new (std::nothrow) FileStream (descriptor);
	if (stream == nullptr)
		::close (descriptor);
	return stream;
}

// Follows links, unlike getKind, so a link to a regular file passes. The size is written only on
// success.
bool NativeFileSystem::isRegularFile (const std::string& path, int64_t* size)
{
	struct stat info;
	if (path.empty () || ::stat (path.c_str (), &info) != 0 || !S_ISREG (info.st_mode))
		return false;
	if (size)
		*size = int64_t (info.st_size);
	return true;
}

NativeFileSystem::Kind NativeFileSystem::getKind (const std::string& path)
{
	struct stat info;
	if (path.empty () || ::lstat (path.c_str (), &info) != 0)
		return Kind::kNone;
	return S_ISDIR (info.st_mode) ? Kind::kFolder : Kind::kFile;
}

bool NativeFileSystem::removeFile (const std::string& path)
{
	return getKind (path) == Kind::kFile && ::unlink (path.c_str ()) == 0;
}

bool NativeFileSystem::removeFolder (const std::string& path, bool withContent)
{
	if (isRoot (path) || getKind (path) != Kind::kFolder)
		return false;
	if (!withContent)
		return ::rmdir (path.c_str ()) == 0;
	return removeTree (path);
}

// Makes missing parents first by calling itself: for "/a/b/c" with only "/a" present, "/a/b" is
// made and then "/a/b/c".
bool NativeFileSystem::createFolder (const std::string& path)
{
	if (path.empty ())
		return false;
	Kind kind = getKind (path);
	if (kind == Kind::kFolder)
		return true;
	if (kind != Kind::kNone)
		return false;
	std::string parent = parentOf (path);
	if (!parent.empty () && parent != path && !createFolder (parent))
		return false;
	if (::mkdir (path.c_str (), 0777) == 0)
		return true;
	// The folder may have appeared since the check above, made by another process or, for a path
	// such as "/a/b/", by the parent step, which already made "/a/b".
	return errno == EEXIST && getKind (path) == Kind::kFolder;
}

bool NativeFileSystem::rename (const std::string& path, const std::string& newName)
{
	// A slash or a dot name would turn the rename into a move, and a NUL would cut the name short
	// at the system call.
	if (newName.empty () || newName == "." || newName == ".." || newName.find ('/') != std::string::npos ||
	    newName.find ('\0') != std::string::npos)
		return false;
	if (isRoot (path) || getKind (path) == Kind::kNone)
		return false;
	std::string parent = parentOf (path);
	std::string target = (parent == "/" ? std::string () : parent) + "/" + newName;
	if (target == path)
		return true;
	// renameat2 with RENAME_NOREPLACE checks and renames in one step; a file
	// system without it falls back to a link, which also refuses a target.
	if (::renameat2 (AT_FDCWD, path.c_str (), AT_FDCWD, target.c_str (), RENAME_NOREPLACE) == 0)
		return true;
	// These two errors say that the flag or the call is not supported; others, such as EEXIST for
	// a taken name, are final.
	if (errno != EINVAL && errno != ENOSYS)
		return false;
	// Folders cannot be hard linked, so without renameat2 a folder is not renamed and the result
	// is false.
	if (getKind (path) == Kind::kFile && ::link (path.c_str (), target.c_str ()) == 0)
		return ::unlink (path.c_str ()) == 0;
	return false;
}

bool NativeFileSystem::move (const std::string& destination, const std::string& source)
{
	if (isRoot (source) || isRoot (destination) || getKind (source) == Kind::kNone)
		return false;
	if (destination == source)
		return true;
	if (::rename (source.c_str (), destination.c_str ()) == 0)
		return true;
	// EXDEV means that the paths lie on different file systems. The source is removed only after
	// the whole copy succeeded, so a failed copy leaves it in place, while part of the destination
	// may remain.
	if (errno != EXDEV)
		return false;
	if (!copy (destination, source))
		return false;
	return getKind (source) == Kind::kFolder ? removeTree (source) : ::unlink (source.c_str ()) == 0;
}

bool NativeFileSystem::copy (const std::string& destination, const std::string& source)
{
	if (isRoot (destination) || getKind (source) == Kind::kNone)
		return false;
	// A folder copied into itself would meet its own copy while walking.
	if (getKind (source) == Kind::kFolder && isSameOrInside (destination, source))
		return false;
	// Opening the same file as destination would truncate it before it was read.
	if (destination == source)
		return false;
	std::string parent = parentOf (destination);
	if (!parent.empty () && !createFolder (parent))
		return false;
	return copyEntry (destination, source);
}

bool NativeFileSystem::isCaseSensitive ()
{
	return caseSensitive.load ();
}

void NativeFileSystem::setCaseSensitive (bool state)
{
	caseSensitive.store (state);
}

} // namespace PlatformFiles
