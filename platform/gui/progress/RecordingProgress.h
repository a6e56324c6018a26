#pragma once
// The progress dialog of the stand-in: draws nothing and records every call,
// its own and those of the sub-progress objects it hands out, in one log.

#include "platform/gui/Progress.h"

#include "core/object/Object.h"

#include <memory>

class RecordingProgress: public Object,
						 public IProgressSink,
						 public IProgressDialogControl,
						 public IProgressDisplay,
						 public IProgressDetails,
						 public IProgressRecorder
{
public:
	/** A dialog with a log of its own. */
	RecordingProgress ();
	~RecordingProgress () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	// IProgressSink
	void setTitle (const String& title) override;
	void setCancelEnabled (bool state) override;
	void beginProgress () override;
	void endProgress () override;
	IProgressSink* createSubProgress () override;
	void setProgressText (const String& text) override;
	void updateProgress (const ProgressState& state) override;
	bool isCanceled () override;

	// IProgressDialogControl
	void attach (IUnknown* object) override;
	void setLevels (int32_t count, int32_t shown) override;

	// IProgressDisplay
	void beginDisplay () override;
	void endDisplay () override;

	// IProgressDetails
	void setDetails (const String& text) override;

	// IProgressRecorder
	const std::vector<std::string>& getCalls () const override;
	void clearCalls () override;
	void addNote (const char* text) override;
	void pressCancel () override;
	void setSubProgressEnabled (bool state) override;

private:
	/** What a dialog shares with its sub-progress objects. */
	struct Shared
	{
		std::vector<std::string> calls;
		int32_t subCount = 0;
		bool canceled = false;
		bool subProgress = true;
	};

	std::shared_ptr<Shared> shared;
	/** Empty for the dialog, "subN:" for a sub-progress object. */
	std::string prefix;
	AutoPtr<IUnknown> attached;

	/** A sub-progress object writing into the dialog's log. */
	RecordingProgress (std::shared_ptr<Shared> shared, std::string prefix);

	bool isDialog () const { return prefix.empty (); }
	void record (const std::string& call);
};
