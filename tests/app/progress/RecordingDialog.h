#pragma once
// The GUI stand-in's recording progress dialog, as the tests of the progress
// and batch classes use it.

#include "platform/gui/Progress.h"

#include "platform/system/PlugInManager.h"

#include <string>
#include <vector>

namespace AppTest {

using Calls = std::vector<std::string>;

inline AutoPtr<IProgressSink> makeDialog ()
{
	return AutoPtr<IProgressSink> (GetPlugInManager ()->createObject<IProgressSink> (kProgressDialogClassUID));
}

inline Calls callsOf (IUnknown* progress)
{
	AutoPtr<IProgressRecorder> recorder (queryAs<IProgressRecorder> (progress));
	return recorder ? recorder->getCalls () : Calls ();
}

/** The calls without the ones the filter names ("isCanceled" and the like). */
inline Calls without (const Calls& calls, const std::string& name)
{
	Calls kept;
	for (const std::string& call : calls)
		if (call != name)
			kept.push_back (call);
	return kept;
}

} // namespace AppTest
