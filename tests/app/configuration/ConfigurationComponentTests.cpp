/*
 * Follows values both ways between a configuration's parameters and the registry. A parameter set
 * with an update reaches paramChanged, which splits the name at its last dot and writes to the
 * registry; a registry change comes back as a "changed" message and sets the parameter without
 * another report. The registry is one shared instance, so each test uses section names of its own.
 * The counting helpers on both sides would reveal an echo between the two.
 */
#include "app/ConfigurationComponent.h"

#include "../AppTestSupport.h"

#include "core/object/BaseRuntime.h"
#include "core/object/Message.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "storage/Registry.h"

#include <gtest/gtest.h>

using namespace AppTest;

namespace {

/** Counts the changes that reach it as controller. */
class CountingConfiguration: public ConfigurationComponent
{
public:
	tresult paramChanged (IParameter* param) override
	{
		changes++;
		// Passes the call on to the code under test and keeps its answer, which the parameter's
		// setValue does not hand out.
		lastAnswer = ConfigurationComponent::paramChanged (param);
		return lastAnswer;
	}
	int32_t changes = 0;
	tresult lastAnswer = -1;
};

/** Counts the registry's "changed" signals. */
class RegistryWatch
{
public:
	// The listener is created by its member initializer before this body runs. The destructor
	// takes it off again, so the lasting registry keeps no pointer to it.
	RegistryWatch () { Registry::instance ().addObserver (listener->asObserver ()); }
	~RegistryWatch () { Registry::instance ().removeObserver (listener->asObserver ()); }
	size_t count () const { return listener->ids.size (); }

private:
	AutoPtr<Listener> listener {new Listener};
};

Variant textArg (const char* text)
{
	return Variant (String (text).getObject (), true);
}

bool registryValue (Variant& out, const char* section, const char* key)
{
	return Registry::instance ().getValue (out, CString (section), CString (key));
}

} // namespace

TEST (ConfigurationComponent, IsRegisteredByNameAndNamedConfiguration)
{
	AutoPtr<Object> made (BaseRuntime::instance ().getClassRegistry ().createObject ("ConfigurationComponent"));
	// The null check lets a failed creation end in the assertion below instead of a call through
	// null.
	auto* configuration = unknownCast<ConfigurationComponent> (made ? made->asUnknown () : nullptr);
	ASSERT_NE (configuration, nullptr);
	EXPECT_EQ (MutableCString (configuration->getName ()).str (), std::string ("Configuration"));
	AutoPtr<Object> copy (configuration->clone ());
	EXPECT_TRUE (copy->isClass (ConfigurationComponent::classRecord));
}

TEST (ConfigurationComponent, AChangeWithUpdateIsWrittenUnderTheTextBeforeTheLastDot)
{
	struct Case
	{
		const char* name;
		const char* section;
		const char* key;
	};
	// Only the last dot separates: "cfgtest.a.b.c" gives section "cfgtest.a.b" and key "c", and a
	// doubled dot leaves one at the section's end. The bytes are passed through as they are, even
	// where they are not valid UTF-8.
	const Case cases[] = {
		{"cfgtest.gain", "cfgtest", "gain"},
		{"cfgtest.a.b.c", "cfgtest.a.b", "c"},
		{"cfgtest..twice", "cfgtest.", "twice"},
		{"cfgtest.\xc3\xa9t\xc3\xa9.\xff", "cfgtest.\xc3\xa9t\xc3\xa9", "\xff"},
	};
	AutoPtr<CountingConfiguration> configuration (new CountingConfiguration);
	int32_t value = 10;
	for (const Case& item : cases)
	{
		SCOPED_TRACE (item.name);
		IParameter* param = configuration->getParams ().addInteger (0, 1000, CString (item.name), 0);
		ASSERT_NE (param, nullptr);
		// Made anew in each round, so the expected count is one and not a running total.
		RegistryWatch watch;
		// The value rises from 11 to 14, so one left by an earlier case could not pass for the new
		// one.
		param->setValue (Variant (++value), true);
		// kResultFalse is the answer when the change was written; a name without a dot gives
		// kResultOk instead.
		EXPECT_EQ (configuration->lastAnswer, kResultFalse);
		Variant stored;
		ASSERT_TRUE (registryValue (stored, item.section, item.key));
		EXPECT_EQ (stored.asInt (), value);
		EXPECT_EQ (watch.count (), 1u);
	}
	EXPECT_EQ (configuration->changes, 4);
}

TEST (ConfigurationComponent, ANameWithoutADotWritesNothing)
{
	AutoPtr<CountingConfiguration> configuration (new CountingConfiguration);
	IParameter* param = configuration->getParams ().addInteger (0, 10, CString ("cfgplain"), 0);
	RegistryWatch watch;
	param->setValue (Variant (5), true);
	EXPECT_EQ (configuration->changes, 1);
	EXPECT_EQ (configuration->lastAnswer, kResultOk);
	EXPECT_EQ (watch.count (), 0u);
	Variant stored;
	// The change was reported but had no section to go to, and it was not filed under an empty
	// section either.
	EXPECT_FALSE (registryValue (stored, "", "cfgplain"));
}

TEST (ConfigurationComponent, ARegistryChangeSetsTheParameterWithoutWritingBack)
{
	AutoPtr<CountingConfiguration> configuration (new CountingConfiguration);
	IParameter* param = configuration->getParams ().addInteger (0, 100, CString ("cfgmirror.level"), 0);
	IParameter* other = configuration->getParams ().addInteger (0, 100, CString ("cfgmirror.other"), 0);
	RegistryWatch watch;
	Registry::instance ().setValue (CString ("cfgmirror"), CString ("level"), Variant (42));
	EXPECT_EQ (param->getValue ().asInt (), 42);
	EXPECT_EQ (other->getValue ().asInt (), 0);
	// The parameter was set without an update. A report would have led to a second write and a
	// second signal, and the watch below would count 2.
	EXPECT_EQ (configuration->changes, 0);
	EXPECT_EQ (watch.count (), 1u);
}

TEST (ConfigurationComponent, ChangedMessagesOfAnyShapeLeaveTheParameterWhenNothingMatches)
{
	AutoPtr<CountingConfiguration> configuration (new CountingConfiguration);
	IParameter* param = configuration->getParams ().addInteger (0, 100, CString ("cfgshape.level"), 0);
	// Set without an update, so 7 never reaches the registry. The first case depends on that: its
	// section and key fit the parameter, but there is no value to fetch.
	param->setValue (Variant (7), false);
	ISubject* registry = Registry::instance ().asSubject ();
	AutoPtr<Object> stranger (new Object);

	struct Case
	{
		const char* label;
		ISubject* subject;
		const char* id;
		std::vector<Variant> arguments;
	};
	// Each row spoils one condition: the stored value, the number or kind of arguments, the
	// section, the sender or the message name. Arguments beyond the first two must do no harm.
	const Case cases[] = {
		{"no value in the registry", registry, "changed", {textArg ("cfgshape"), textArg ("level")}},
		{"no arguments", registry, "changed", {}},
		{"one argument", registry, "changed", {textArg ("cfgshape")}},
		{"numbers", registry, "changed", {Variant (1), Variant (2.5)}},
		{"empty parts", registry, "changed", {textArg (""), textArg ("level")}},
		{"another subject", stranger->asSubject (), "changed", {textArg ("cfgshape"), textArg ("level")}},
		{"another message", registry, "destroyed", {textArg ("cfgshape"), textArg ("level")}},
		{"many arguments", registry, "changed", {textArg ("a"), textArg ("b"), textArg ("c"), Variant (), Variant (3)}},
	};
	for (const Case& item : cases)
	{
		SCOPED_TRACE (item.label);
		Message message (CString (item.id), item.arguments.data (), int32_t (item.arguments.size ()));
		// Called directly, since the registry itself would not send messages of these shapes.
		configuration->notify (item.subject, message);
		EXPECT_EQ (param->getValue ().asInt (), 7);
	}
	// Even a write of the same value 7 with an update would show here, which the value check alone
	// would miss.
	EXPECT_EQ (configuration->changes, 0);
}
