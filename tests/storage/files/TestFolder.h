/*
 * Gives file tests a scratch directory and the conversions between std::string, String and Url. A
 * test constructs a TestFolder, builds paths with operator/, fills and checks files with writeFile
 * and readFile, and turns paths into locations with nativeUrl. The file helpers report no failure,
 * and a missing file reads as empty text, so a test has to assert on existence or content itself.
 */
#pragma once
// A folder of the running test's own below the test temporary folder,
// removed with its content when the test ends; and small file and path helpers.

#include "core/values/CString.h"
#include "core/values/String.h"
#include "storage/Url.h"
#include "platform/files/NativeFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

inline std::string utf8 (const String& text)
{
	return MutableCString (text, TextEncoding::kUTF8).str ();
}

inline String fromUtf8 (const std::string& text)
{
	String result;
	result.appendCString (TextEncoding::kUTF8, text.c_str (), int32_t (text.size ()));
	return result;
}

inline Url nativeUrl (const std::string& path, int32_t type = Url::kFile)
{
	Url url;
	url.setNativePathUTF8 (path.c_str (), type);
	return url;
}

inline std::string nativePath (const Url& url)
{
	String out;
	url.getNativePathString (out);
	return utf8 (out);
}

class TestFolder
{
public:
	TestFolder ()
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance ()->current_test_info ();
		std::string base = ::testing::TempDir ();
		if (base.empty () || base.back () != '/')
			base += '/';
		std::string name = info ? std::string (info->test_suite_name ()) + "-" + info->name () : "test";
		// Parameterized tests carry slashes in their names, which would otherwise name subfolders
		// that do not exist: All/Suite and Case/0 become All_Suite-Case_0.
		for (char& c : name)
			if (c == '/')
				c = '_';
		std::string pattern = base + "zc-" + name;
		pattern += "-XXXXXX";
		// mkdtemp replaces the six X characters in place, so it needs the writable buffer of
		// pattern; it returns null on failure and path then stays empty.
		char* made = ::mkdtemp (pattern.data ());
		if (made)
			path = made;
	}
	~TestFolder ()
	{
		if (!path.empty ())
			PlatformFiles::NativeFileSystem::removeFolder (path, true);
	}
	// A copy would remove the folder in its own destructor while the other object still uses it.
	TestFolder (const TestFolder&) = delete;
	TestFolder& operator= (const TestFolder&) = delete;

	const std::string& getPath () const { return path; }
	std::string operator/ (const std::string& name) const { return path + "/" + name; }

private:
	std::string path;
};

inline void writeFile (const std::string& path, const std::string& content)
{
	// The temporary stream is destroyed at the end of this statement, so the content is flushed
	// and the file closed before the function returns.
	std::ofstream (path, std::ios::binary) << content;
}

inline std::string readFile (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf ();
	return content.str ();
}

/** Runs a shell command; its standard output, and its exit status in status. */
inline std::string runCommand (const std::string& command, int* status = nullptr)
{
	std::string output;
	FILE* pipe = ::popen (command.c_str (), "r");
	if (pipe == nullptr)
	{
		if (status)
			*status = -1;
		return output;
	}
	char buffer[4096];
	size_t count;
	while ((count = ::fread (buffer, 1, sizeof (buffer), pipe)) > 0)
		output.append (buffer, count);
	// pclose yields a wait status: 0 means success, and another value has to go through
	// WEXITSTATUS to give the exit code.
	int result = ::pclose (pipe);
	if (status)
		*status = result;
	return output;
}

/** A text as one single-quoted shell word. */
inline std::string shellQuote (const std::string& text)
{
	// Nothing can be escaped inside single quotes, so a quote in the text closes the word, adds an
	// escaped quote and reopens it: it's becomes 'it'\''s'.
	std::string quoted = "'";
	for (char c : text)
		if (c == '\'')
			quoted += "'\\''";
		else
			quoted += c;
	return quoted + "'";
}

} // namespace TestSupport
