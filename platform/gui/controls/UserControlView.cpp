#include "platform/gui/UserControlView.h"

#include "platform/guiapi/IUserControlCallback.h"
#include "platform/gui/Window.h"

#include "views/RecordingView.h"

#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "core/portable/RefCounted.h"
#include "core/values/Variant.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

class UserControlView: public RefCounted,
					   public RecordingView,
					   public ISubject,
					   public IUserControlView,
					   public IViewEventHandler,
					   public IUserControlViewDriver,
					   public IViewController
{
public:
	/** A size of its own, so that a control made with an empty rectangle keeps it. */
	UserControlView ()
	: RecordingView ({0, 0, 100, 100})
	{}
	/** Its observers hear "destroyed" before the view lets its control go,
	    as the GUI tells those who keep a view without a reference. */
	~UserControlView () override
	{
		Message destroyed ("destroyed");
		signal (destroyed);
	}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IView, ISubject, IUserControlView, IViewEventHandler,
		                        IUserControlViewDriver, IViewController> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	// IView, beyond what the recording view answers
	/** A window of its own, so that controls can ask for the scale factor. */
	IUnknown* getWindow () const override { return window.get (); }
	const UID& getViewClassUid () const override { return ViewClasses::kUserControlView; }

	// ISubject: observers held without a reference, in the order they came.
	void addObserver (IObserver* observer) override
	{
		if (observer)
			observers.push_back (observer);
	}
	void removeObserver (IObserver* observer) override
	{
		auto found = std::find (observers.begin (), observers.end (), observer);
		if (found != observers.end ())
			observers.erase (found);
	}
	void signal (IMessage& message) override
	{
		std::vector<IObserver*> now = observers;
		for (IObserver* observer : now)
			if (std::find (observers.begin (), observers.end (), observer) != observers.end ())
				observer->notify (this, message);
	}
	/** Nothing defers a view's signals: delivered at once. */
	void deferSignal (IMessage* message) override
	{
		if (message == nullptr)
			return;
		signal (*message);
		message->release ();
	}

	// IUserControlView
	void setCallback (IUserControlCallback* newCallback) override
	{
		callback = AutoPtr<IUserControlCallback>::shared (newCallback);
	}
	IUserControlCallback* getCallback () const override { return callback.get (); }

	// IViewEventHandler
	bool handleEvent (const GuiEvent& event) override
	{
		// Every draw of the control comes here: only the latest are kept.
		if (ownEvents.size () >= 2 * kKeptEvents)
			ownEvents.erase (ownEvents.begin (), ownEvents.end () - kKeptEvents);
		ownEvents.push_back (event);
		return ownAnswer;
	}

	// IViewController: a control made from a theme form reads the form's
	// controller here.
	IUnknown* getController () const override { return controller.get (); }
	void setController (IUnknown* newController) override { controller = AutoPtr<IUnknown>::shared (newController); }

	// IUserControlViewDriver
	bool injectEvent (const GuiEvent& event) override
	{
		// The callback may let go of the view while it handles the event.
		AutoPtr<IUserControlCallback> held = callback;
		AutoPtr<IView> self = AutoPtr<IView>::shared (this);
		return held && held->onEvent (event);
	}
	void setOwnAnswer (bool handled) override { ownAnswer = handled; }
	const std::vector<GuiEvent>& getOwnEvents () const override { return ownEvents; }
	void clearOwnEvents () override { ownEvents.clear (); }

private:
	static constexpr size_t kKeptEvents = 64;

	AutoPtr<IUserControlCallback> callback;
	AutoPtr<IUnknown> controller;
	AutoPtr<IWindow> window {WindowClasses::createWindow ()};
	std::vector<GuiEvent> ownEvents;
	bool ownAnswer = false;
	std::vector<IObserver*> observers;
};

std::atomic<bool> refused {false};

} // namespace

namespace ViewClasses {

IView* createUserControlView ()
{
	return refused ? nullptr : new UserControlView;
}

void refuseUserControlViews (bool refuse)
{
	refused = refuse;
}

} // namespace ViewClasses
