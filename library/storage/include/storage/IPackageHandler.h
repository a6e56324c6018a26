#pragma once
// Packages of the system layer. A package is a folder whose files are its
// items; a plain file is no package. The package's own file system opens
// items by paths relative to the folder and never leaves it: absolute paths,
// ".." segments and symbolic links that lead out of the folder are refused.
//
// While a package is open, "package" locations reach its items through the
// system's file system: "package://<id>/<item path>", where the id is the
// name of the package's folder (the last component of its path, extension
// included). When two open packages have one id, the one opened first wins.

#include "core/portable/IUnknown.h"
#include "storage/IFileSystem.h"

#include <cstdint>

struct IArchiveSaveTask;
struct IUrl;

/** The file system of one package: locations are item paths relative to it. */
struct IPackageFileSystem: IUnknown,
						   IFileSystem
{
	static constexpr UID kIID {0x3E2B5C41, 0x8D17, 0x4F60, 0xA2, 0x9E, 0x5B, 0x0C, 0x7D, 0x13, 0x64, 0xF8};

protected:
	~IPackageFileSystem () = default;
};

/** Deferred writing, answered by a package's file system: save tasks and
    copies are queued and run in order when the package is closed. */
struct IPackageWriter: IUnknown
{
	/** Write state 2: tasks are not queued, their owners write at once. */
	static constexpr int32_t kWriteAtOnce = 2;

	virtual int32_t getWriteState () = 0;
	/** Switches the state (tests write at once with kWriteAtOnce). */
	virtual void setWriteState (int32_t state) = 0;
	/** Queues the task for the item; the caller's reference to the task passes
	    to the package, also when it is refused. */
	virtual bool addSaveTask (IUrl& item, IArchiveSaveTask* task, int32_t flags) = 0;
	/** Queues a copy of the source item of the source package into the item
	    (null: the same path as the source). */
	virtual bool addCopy (IPackageFileSystem& sourcePackage, IUrl& source, IUrl* destination) = 0;

	static constexpr UID kIID {0x49562048, 0x4702, 0x4FEC, 0x9A, 0x24, 0xCF, 0x28, 0x3F, 0xC1, 0x75, 0x53};

protected:
	~IPackageWriter () = default;
};

/** An open package. */
struct IPackage: IUnknown
{
	/** Prepares writing; the value is passed on from the caller. */
	virtual bool beginWriting (int32_t value) = 0;
	/** Runs what was queued, in order, and ends the package's "package"
	    locations; true when every queued task and copy succeeded. */
	virtual bool close () = 0;
	/** The package's file system (borrowed), null once closed. */
	virtual IPackageFileSystem* getFileSystem () = 0;

	static constexpr UID kIID {0x9A0F6D23, 0x51C4, 0x4B7E, 0x8E, 0x36, 0x1F, 0xA2, 0x40, 0xC9, 0x5D, 0x87};

protected:
	~IPackage () = default;
};

struct IPackageHandler
{
	/** Creates the package's folder (and those above it); a new package with
	    one reference, or null. */
	virtual IPackage* createPackage (IUrl& location, int32_t value) = 0;
	/** Opens the folder as a package; null when it is no folder. */
	virtual IPackage* openPackage (IUrl& location) = 0;

protected:
	~IPackageHandler () = default;
};

IPackageHandler& GetPackageHandler ();
