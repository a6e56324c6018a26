// A user-control view tells whoever observes it that it is destroyed before
// it lets its control go, so that an owner keeping the view without a
// reference can forget it; an observer that left hears nothing.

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
