#pragma once
// The entries of one folder, without "." and "..", in the order the file
// system gives them. Links are listed as files (see NativeFileSystem.h).

#include <cstdint>
#include <string>

namespace PlatformFiles {

class NativeFolderIterator
{
public:
	/** Modes: 1 files, 2 folders, 3 both. */
	static constexpr int32_t kFiles = 1;
	static constexpr int32_t kFolders = 2;

	NativeFolderIterator () = default;
	~NativeFolderIterator ();
	NativeFolderIterator (const NativeFolderIterator&) = delete;
	NativeFolderIterator& operator= (const NativeFolderIterator&) = delete;

	/** False when the path is not a folder that can be read. */
	bool open (const std::string& folder, int32_t mode);
	/** The next entry of the mode; false at the end. */
	bool next (std::string& name, bool& isFolder);

private:
	void* handle = nullptr;
	std::string folder;
	int32_t mode = 0;
};

} // namespace PlatformFiles
