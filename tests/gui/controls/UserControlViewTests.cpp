// A user-control view tells whoever observes it that it is destroyed before
// it lets its control go, so that an owner keeping the view without a
// reference can forget it; an observer that left hears nothing. What its own
// handling keeps of the events it got stays small however many come.

#include "platform/guiapi/GuiEvent.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"

#include "core/object/Message.h"
#include "core/object/Object.h"
#include "core/portable/RefCounted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Listener: public Object
{
public:
	std::vector<std::string> heard;
	void notify (ISubject*, IMessage& message) override { heard.push_back (message.getID ().str ()); }
};

} // namespace

TEST (UserControlView, ItsObserversHearDestroyedOnceAndOneThatLeftHearsNothing)
{
	AutoPtr<Listener> staying (new Listener);
	AutoPtr<Listener> leaving (new Listener);
	IView* view = ViewClasses::createUserControlView ();
	ASSERT_NE (view, nullptr);
	AutoPtr<ISubject> subject = queryAs<ISubject> (view);
	ASSERT_TRUE (subject);
	subject->addObserver (staying->asObserver ());
	subject->addObserver (leaving->asObserver ());
	subject->removeObserver (leaving->asObserver ());
	Message other ("changed");
	subject->signal (other);
	subject = nullptr;
	view->release ();
	EXPECT_EQ (staying->heard, std::vector<std::string> ({"changed", "destroyed"}));
	EXPECT_TRUE (leaving->heard.empty ());
}

TEST (UserControlView, ItsOwnHandlingKeepsOnlyTheLatestEvents)
{
	AutoPtr<IView> view (ViewClasses::createUserControlView ());
	AutoPtr<IViewEventHandler> own = queryAs<IViewEventHandler> (view);
	AutoPtr<IUserControlViewDriver> driver = queryAs<IUserControlViewDriver> (view);
	ASSERT_TRUE (own && driver);
	// A view drawn 20 times a second for a day gets every draw here.
	constexpr uint64_t kEvents = 100000;
	for (uint64_t i = 0; i < kEvents; i++)
	{
		GuiEvent draw;
		draw.eventClass = GuiEvent::kView;
		draw.subCode = GuiEvent::kDraw;
		draw.first = i;
		own->handleEvent (draw);
	}
	const std::vector<GuiEvent>& kept = driver->getOwnEvents ();
	ASSERT_FALSE (kept.empty ());
	EXPECT_LE (kept.size (), 1000u);
	EXPECT_EQ (kept.back ().first, kEvents - 1) << "the latest last";
	EXPECT_EQ (kept.front ().first, kEvents - kept.size ()) << "in order, none missing";
}
