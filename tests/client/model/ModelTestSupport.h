#pragma once
// Helpers of the device-description tests: a scratch folder for model files
// and a model read from a text.

#include "client/ComponentModel.h"
#include "core/portable/DebugOutput.h"
#include "storage/Url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ModelTest {

/** A folder of its own under the temporary folder, removed at the end. */
class ScratchFolder
{
public:
	ScratchFolder ()
	{
		std::string pattern =
			std::string (std::getenv ("TMPDIR") ? std::getenv ("TMPDIR") : "/tmp") + "/zqmodel-XXXXXX";
		path = pattern;
		if (mkdtemp (path.data ()) == nullptr)
			path.clear ();
	}
	~ScratchFolder ()
	{
		std::error_code error;
		if (!path.empty ())
			std::filesystem::remove_all (path, error);
	}
	ScratchFolder (const ScratchFolder&) = delete;
	ScratchFolder& operator= (const ScratchFolder&) = delete;

	/** Writes a file below the folder (its folders made first); answers its path. */
	std::string write (const std::string& name, const std::string& text) const
	{
		std::string file = path + "/" + name;
		std::error_code error;
		std::filesystem::create_directories (file.substr (0, file.rfind ('/')), error);
		std::ofstream (file, std::ios::binary) << text;
		return file;
	}

	Url url (const std::string& name) const { return fileUrl (path + "/" + name); }

	static Url fileUrl (const std::string& native, int32_t type = Url::kFile)
	{
		Url url;
		url.setNativePathUTF8 (native.c_str (), type);
		return url;
	}

	std::string path;
};

/** Collects what the debug output prints while it lives. */
class DebugCapture
{
public:
	DebugCapture ()
	{
		text ().clear ();
		DebugOutput::setRoute (&route);
	}
	~DebugCapture () { DebugOutput::setRoute (nullptr); }
	DebugCapture (const DebugCapture&) = delete;
	DebugCapture& operator= (const DebugCapture&) = delete;

	static std::string& text ()
	{
		static std::string printed;
		return printed;
	}

private:
	static void print (const char* printed) { text () += printed; }
	static void breakPoint () {}
	static void reportWarning (const char*) {}
	const DebugOutput::Route route {print, breakPoint, reportWarning};
};

/** A model file of the text (a zq:ComponentModel root is added around body). */
inline std::string modelText (const std::string& body, const std::string& rootAttributes = "")
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zq:ComponentModel xmlns:zq=\"urn:zq\" "
	       "xmlns:xi=\"http://www.w3.org/2001/XInclude\" " +
	       rootAttributes + ">\n" + body + "\n</zq:ComponentModel>\n";
}

/** A model read from body (wrapped by modelText) in a scratch folder of its own. */
inline AutoPtr<ComponentModel> loadModel (const std::string& body, const std::string& rootAttributes = "")
{
	ScratchFolder folder;
	folder.write ("model.xml", modelText (body, rootAttributes));
	AutoPtr<ComponentModel> model (new ComponentModel);
	Url url = folder.url ("model.xml");
	EXPECT_TRUE (model->load (url));
	return model;
}

} // namespace ModelTest
