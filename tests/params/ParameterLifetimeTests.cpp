// Parameters whose owner, controller or observer drops the last reference to
// them while the parameter's own code is still running: the parameter
// finishes its call on itself and goes only afterwards.

#include "params/AliasParam.h"
#include "params/ColorParam.h"
#include "params/CommandParam.h"
#include "platform/guiapi/ICommandHandler.h"
#include "params/IntParam.h"
#include "params/ParamContainer.h"

#include "ParamTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ParamTest;

namespace {

/** Writes "<who>:<message>" into a shared log. */
class LogObserver: public Object
{
public:
	LogObserver (std::vector<std::string>& log, const char* who)
	: log (log),
	  who (who)
	{}

	void notify (ISubject*, IMessage& message) override { log.push_back (who + ":" + message.getID ().str ()); }

private:
	std::vector<std::string>& log;
	std::string who;
};

/** A controller that holds one parameter and drops it when a message of the
    given id reaches its IObserver, when the parameter tells it of a change,
    of an edit, or when it runs the parameter's command; it logs what it
    hears. */
class DroppingController: public LogObserver,
						  public IController,
						  public ICommandHandler
{
public:
	DroppingController (std::vector<std::string>& log, const char* dropOn)
	: LogObserver (log, "c"),
	  dropOn (dropOn)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IController, ICommandHandler> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	AutoPtr<IUnknown> held;
	ParamContainer* container = nullptr; ///< whose collection "closeRoom" the command empties
	std::string dropOn;

	void notify (ISubject* subject, IMessage& message) override
	{
		LogObserver::notify (subject, message);
		if (message.getID () == dropOn.c_str ())
			held = nullptr;
	}
	tresult paramChanged (IParameter*) override
	{
		if (dropOn == "paramChanged")
			held = nullptr;
		return kResultOk;
	}
	void paramEdit (IParameter*, bool) override
	{
		if (dropOn == "paramEdit")
			held = nullptr;
	}
	bool checkCommandCategory (const CommandMsg&) override { return true; }
	bool interpretCommand (const CommandMsg& command) override
	{
		if (!command.checkOnly && container)
			container->removeFromCollection ("closeRoom", 0);
		return true;
	}
};

} // namespace

TEST (ParameterLifetime, CommandThatRemovesItsOwnButtonLetsTheButtonFallBackFirst)
{
	// A room's close button runs a command that removes the button itself.
	std::vector<std::string> log;
	AutoPtr<DroppingController> controller (new DroppingController (log, ""));
	AutoPtr<LogObserver> watcher (new LogObserver (log, "w"));
	ParamContainer container;
	container.setController (controller);
	controller->container = &container;
	auto* button = new CommandParam ("close", "Room", "Close");
	container.addToCollection ("closeRoom", button, 7);
	button->setFlag (IParameter::kNotifyController, true);
	button->addObserver (watcher);

	container.lookup ("@closeRoom[0]")->setValue (Variant (int64_t (1)), true);
	EXPECT_EQ (container.collectionCount ("closeRoom"), 0);
	// Pressed, fallen back after the command, and only then gone.
	EXPECT_EQ (log, (std::vector<std::string> {"c:changed", "c:changed", "w:destroyed"}));
	EXPECT_EQ (pump (), 0) << "nothing pending for a parameter that is gone";
}

TEST (ParameterLifetime, ControllerThatDropsTheParameterWhileItIsTold)
{
	// Each way a parameter calls its controller, with the controller letting
	// go of it right there; the parameter's signals must not outlive it.
	struct Case
	{
		const char* dropOn;
		void (*act) (IntParam&);
	};
	const Case cases[] = {
		{"changed", [] (IntParam& p) { p.setValue (Variant (int64_t (3)), true); }},
		{"paramChanged", [] (IntParam& p) { p.setValue (Variant (int64_t (3)), true); }},
		{"changed", [] (IntParam& p) { p.enable (false); }},
		{"rangeChanged", [] (IntParam& p) { p.rangeChanged (); }},
		{"paramEdit", [] (IntParam& p) { p.beginEdit (); }},
		{"paramEdit", [] (IntParam& p) { p.endEdit (); }},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.dropOn);
		std::vector<std::string> log;
		AutoPtr<DroppingController> controller (new DroppingController (log, c.dropOn));
		AutoPtr<LogObserver> watcher (new LogObserver (log, "w"));
		auto* param = new IntParam (0, 10, "level");
		controller->held = param->asUnknown ();
		param->connect (controller, 100);
		param->setFlag (IParameter::kNotifyController, true);
		param->setFlag (IParameter::kUpdateBeforeChange, true);
		param->addObserver (watcher);

		c.act (*param);
		EXPECT_EQ (controller->held, nullptr);
		ASSERT_FALSE (log.empty ());
		EXPECT_EQ (log.back (), "w:destroyed");
		EXPECT_EQ (pump (), 0) << "nothing pending for a parameter that is gone";
	}

	// A colour tells its controller of the change after signalling it.
	std::vector<std::string> log;
	AutoPtr<DroppingController> controller (new DroppingController (log, "changed"));
	auto* colour = new ColorParam ("tint");
	controller->held = colour->asUnknown ();
	colour->connect (controller, 100);
	colour->setFlag (IParameter::kNotifyController, true);
	colour->setValue (Variant (int64_t (0x112233)), true);
	EXPECT_EQ (controller->held, nullptr);
	EXPECT_EQ (pump (), 0);
}

TEST (ParameterLifetime, AliasDroppedByItsObserverFinishesPassingOnFirst)
{
	// The alias's only holder lets go of it on the first "changed" the alias
	// sends: once passing on the original's change, once when the original
	// goes and the alias reports its loss.
	for (bool originalGoes : {false, true})
	{
		SCOPED_TRACE (originalGoes);
		std::vector<std::string> log;
		AutoPtr<DroppingController> holder (new DroppingController (log, "changed"));
		AutoPtr<IntParam> original (new IntParam (0, 10, "original"));
		auto* alias = new AliasParam ("alias");
		holder->held = alias->asUnknown ();
		alias->setOriginal (original);
		alias->addObserver (holder);
		log.clear ();

		if (originalGoes)
			original = nullptr;
		else
		{
			original->setValue (Variant (int64_t (5)), false);
			pump ();
		}
		EXPECT_EQ (holder->held, nullptr);
		if (originalGoes)
			EXPECT_EQ (log, (std::vector<std::string> {"c:changed", "c:originalDestroyed", "c:destroyed"}));
		else // going, the alias lets go of its original and says so
			EXPECT_EQ (log, (std::vector<std::string> {"c:changed", "c:changed", "c:destroyed"}));
		EXPECT_EQ (pump (), 0);
	}
}
