/*
 * Keeps tooltips and press answers in memory. A tooltip stores its text and duration and counts
 * the calls made on it, while refresh counts and press answers sit in two maps keyed by view
 * address and guarded by one mutex. A press question goes first to the judge from ScreenHooks and
 * reaches the stored answers only when there is no judge. Each reset empties just its own map.
 */
#include "platform/gui/Tooltip.h"
#include "platform/gui/ScreenHooks.h"

#include "core/object/Object.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

class RecordingTooltip: public Object,
						public IRecordingTooltip
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, ITooltip, IRecordingTooltip> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	String getText () const override { return text; }
	void setText (const String& newText) override
	{
		text = newText;
		// Counts calls, not changes: setting the same text twice gives 2.
		setTexts++;
	}
	void update () override { updates++; }
	void setDuration (int32_t milliseconds) override { duration = milliseconds; }
	void show () override { shows++; }

	int32_t countSetText () const override { return setTexts; }
	int32_t countUpdates () const override { return updates; }
	int32_t countShows () const override { return shows; }
	int32_t getDuration () const override { return duration; }

private:
	String text;
	int32_t setTexts = 0;
	int32_t updates = 0;
	int32_t shows = 0;
	int32_t duration = 0;
};

/** Views are keys only, never dereferenced. */
struct Tables
{
	std::mutex lock;
	std::map<const IView*, int32_t> refreshes;
	std::map<const IView*, std::pair<bool, bool>> answers;
};

Tables& tables ()
{
	// Made on first use and never deleted, so calls during static destruction still find the
	// tables.
	static Tables* made = new Tables;
	return *made;
}

} // namespace

namespace TooltipService {

IRecordingTooltip* createTooltip ()
{
	return new RecordingTooltip;
}

void refreshTooltip (IView* view)
{
	std::lock_guard<std::mutex> guard (tables ().lock);
	// An unseen view starts at 0, so its first refresh leaves 1.
	tables ().refreshes[view]++;
}

int32_t countRefreshes (IView* view)
{
	std::lock_guard<std::mutex> guard (tables ().lock);
	// Unlike operator[], find adds no entry for a view that was only asked about.
	auto found = tables ().refreshes.find (view);
	return found == tables ().refreshes.end () ? 0 : found->second;
}

void reset ()
{
	std::lock_guard<std::mutex> guard (tables ().lock);
	tables ().refreshes.clear ();
}

} // namespace TooltipService

namespace PressClassifier {

namespace {

std::pair<bool, bool> answersFor (IView* view)
{
	std::lock_guard<std::mutex> guard (tables ().lock);
	auto found = tables ().answers.find (view);
	return found == tables ().answers.end () ? std::pair<bool, bool> (false, false) : found->second;
}

} // namespace

bool isDragStart (IView* view)
{
	// The judge runs without the table lock held, so it may call setAnswers or reset without a
	// deadlock.
	if (IPressJudge* judge = ScreenHooks::getPressJudge ())
		return judge->isDragStart (view);
	return answersFor (view).first;
}

bool isDoubleClick (IView* view)
{
	if (IPressJudge* judge = ScreenHooks::getPressJudge ())
		return judge->isDoubleClick (view);
	return answersFor (view).second;
}

void setAnswers (IView* view, bool dragStart, bool doubleClick)
{
	std::lock_guard<std::mutex> guard (tables ().lock);
	tables ().answers[view] = {dragStart, doubleClick};
}

void reset ()
{
	std::lock_guard<std::mutex> guard (tables ().lock);
	tables ().answers.clear ();
}

} // namespace PressClassifier
