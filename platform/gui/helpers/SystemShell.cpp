/*
 * Records the locations it is asked to open instead of launching anything, and reports success
 * each time.
 */
#include "platform/gui/SystemShell.h"

#include "storage/IUrl.h"

namespace {

class SystemShell: public ISystemShell
{
public:
	bool openUrl (IUrl& location) override
	{
		std::vector<char> buffer (4096);
		// A location without a native path that fits the buffer is logged as an empty string, so
		// the log has one entry for each call.
		if (location.getNativePathUTF8 (buffer.data (), int32_t (buffer.size ())))
			opened.push_back (buffer.data ());
		else
			opened.push_back (std::string ());
		return true;
	}

	const std::vector<std::string>& getOpened () const override { return opened; }
	void reset () override { opened.clear (); }

private:
	std::vector<std::string> opened;
};

} // namespace

ISystemShell* GetSystemShell ()
{
	static SystemShell* shell = new SystemShell;
	return shell;
}
