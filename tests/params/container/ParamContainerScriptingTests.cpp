/*
 * Checks the script methods of a parameter container, called by name through messages. The invoke
 * helper builds the message and returns both the handled flag and the result, because the two vary
 * independently: a handled call may yield a null object, and an unhandled one may still overwrite
 * the result. New parameters get a tag derived from the current count, and their flags are
 * compared as one combined value.
 */
#include "params/IImageProvider.h"
#include "params/IntParam.h"
#include "params/ParamContainer.h"
#include "params/Parameter.h"

#include "../ParamTestSupport.h"

#include "core/object/Message.h"

#include <gtest/gtest.h>

using namespace ParamTest;

namespace {

struct Call
{
	bool handled;
	Variant result;
};

// Arguments left out are sent as void Variants. The last parameter fills the result beforehand,
// which shows whether a method wrote to it or left it alone.
Call invoke (ParamContainer& container, const char* method, const Variant& a = Variant (),
             const Variant& b = Variant (), const Variant& c = Variant (), Variant result = Variant ())
{
	AutoPtr<Message> message (new Message (method, a, b, c));
	bool handled = container.invokeMethod (result, *message);
	return {handled, result};
}

IParameter* parameterOf (const Call& call)
{
	// The temporary AutoPtr gives up its reference on return, so the pointer is good only while
	// something else, usually the container, holds the parameter.
	return queryAs<IParameter> (call.result.getObject ()).get ();
}

/** The user bits of the flag word, 0x40 to 0x1000, as one value. */
uint32_t userFlags (IParameter& param)
{
	uint32_t flags = 0;
	// Tests the seven bits one by one. A parameter with 0x40 and 0x100 set gives 0x140.
	for (uint32_t bit = 0x40; bit <= 0x1000; bit <<= 1)
		if (param.hasFlag (bit))
			flags |= bit;
	return flags;
}

} // namespace

TEST (ParamContainerScripting, AddIntegerReadsItsArgumentsAndTagsAfterTheCount)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	for (int i = 0; i < 4; i++)
		container->addParam ("p", 0);
	// Four parameters are already present, so the new tag is 101 + 4 = 105. The lower limit of 1.9
	// is cut to 1.
	Call call = invoke (*container, "addInteger", Variant (1.9), Variant (int64_t (10)), text ("x"));
	EXPECT_TRUE (call.handled);
	IParameter* x = parameterOf (call);
	ASSERT_NE (x, nullptr);
	EXPECT_EQ (x, container->lookup ("x"));
	EXPECT_EQ (x->getType (), IParameter::kInteger);
	EXPECT_EQ (x->getMin ().getInt (), 1);
	EXPECT_EQ (x->getMax ().getInt (), 10);
	EXPECT_EQ (x->getTag (), 105u);
	EXPECT_EQ (userFlags (*x), 0x140u);
	EXPECT_FALSE (call.result.isShared ());

	// Limits: a double truncated toward zero, the low 32 bits, anything else 0.
	IParameter* wide = parameterOf (
		invoke (*container, "addInteger", Variant (-2.7), Variant (int64_t (0x100000005)), Variant (int64_t (1))));
	EXPECT_EQ (wide->getMin ().getInt (), -2);
	EXPECT_EQ (wide->getMax ().getInt (), 5);
	EXPECT_TRUE (wide->getName ().isEmpty ());
	// The text "3" is not parsed and gives 0. The double is too large and saturates before its low
	// 32 bits are taken, so the maximum ends up below the minimum without being refused.
	IParameter* odd = parameterOf (invoke (*container, "addInteger", text ("3"), Variant (1e300), text ("o")));
	EXPECT_EQ (odd->getMin ().getInt (), 0);
	EXPECT_EQ (odd->getMax ().getInt (), -1); // INT64_MAX's low 32 bits
}

TEST (ParamContainerScripting, AddFloatRoundsItsLimitsToF32)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	// 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216. Likewise 0.1 comes
	// back as the nearest float widened to double.
	IParameter* f =
		parameterOf (invoke (*container, "addFloat", Variant (0.1), Variant (int64_t (16777217)), text ("f")));
	ASSERT_NE (f, nullptr);
	EXPECT_EQ (f->getMin ().getFloat (), double (0.1f));
	EXPECT_EQ (f->getMax ().getFloat (), 16777216.);
	EXPECT_EQ (f->getTag (), 101u);
	IParameter* g = parameterOf (invoke (*container, "addFloat", text ("1"), Variant (), text ("g")));
	EXPECT_EQ (g->getMin ().getFloat (), 0.);
	EXPECT_EQ (g->getMax ().getFloat (), 0.);
}

TEST (ParamContainerScripting, TheAddFamily)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	struct Case
	{
		const char* method;
		int32_t type;
		uint32_t flags;
	} cases[] = {
		{"addParam", IParameter::kToggle, 0x140},
		{"addString", IParameter::kString, 0x140},
		{"addList", IParameter::kList, 0x140},
		{"addMenu", IParameter::kList, 0x140},
		{"addColor", IParameter::kColor, 0x140},
		{"addImage", IParameter::kImage, 0x100},
		{"addAlias", 0, 0x140},
	};
	// The container starts empty, and each call adds one parameter, so the tags run on from 101
	// without gaps.
	uint32_t tag = 101;
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.method);
		Call call = invoke (*container, c.method, text (c.method));
		EXPECT_TRUE (call.handled);
		IParameter* param = parameterOf (call);
		ASSERT_NE (param, nullptr);
		EXPECT_STREQ (param->getName ().str (), c.method);
		EXPECT_EQ (param->getType (), c.type);
		EXPECT_EQ (param->getTag (), tag++);
		EXPECT_EQ (userFlags (*param), c.flags);
	}
	EXPECT_TRUE (queryAs<IImageProvider> (container->lookup ("addImage")));

	Call command = invoke (*container, "addCommand", text ("Edit"), text ("Copy"), text ("copy"));
	IParameter* copy = parameterOf (command);
	ASSERT_NE (copy, nullptr);
	// A command gets tag 0, not one based on the count, and is found by its two names.
	EXPECT_EQ (copy->getTag (), 0u);
	EXPECT_EQ (container->findCommandParam ("Edit", "Copy"), copy);

	// Both names are unknown and both calls unhandled, but this one replaces the 5 with a null
	// object, while the next leaves it in place.
	Call unknown = invoke (*container, "addSomething", text ("s"), Variant (), Variant (), Variant (int64_t (5)));
	EXPECT_FALSE (unknown.handled);
	EXPECT_TRUE (unknown.result.isObject ());
	EXPECT_EQ (unknown.result.getObject (), nullptr);
	Call other = invoke (*container, "frobnicate", text ("s"), Variant (), Variant (), Variant (int64_t (5)));
	EXPECT_FALSE (other.handled);
	EXPECT_EQ (other.result.getInt (), 5);
}

TEST (ParamContainerScripting, AddRemoveAndLookup)
{
	AutoPtr<ParamContainer> container (new ParamContainer);
	AutoPtr<Parameter> given (new Parameter ("given"));
	// A tag other than 0, so that the reset by "add" can be seen below.
	given->connect (nullptr, 77);
	int32_t before = given->getRefCount ();
	Call added = invoke (*container, "add", Variant (given->asUnknown ()));
	EXPECT_TRUE (added.handled);
	EXPECT_EQ (parameterOf (added), given->asParameter ());
	// The one extra reference is the container's. The result in added is still alive here and
	// holds none.
	EXPECT_EQ (given->getRefCount (), before + 1);
	EXPECT_EQ (given->getTag (), 0u);
	EXPECT_EQ (userFlags (*given), 0x140u);

	AutoPtr<Message> notAParameter (new Message ("x"));
	// An object of another kind, the name of an existing parameter and a number: each call is
	// handled, yields a null object and adds nothing.
	for (const Variant& argument : {Variant (notAParameter->asUnknown ()), text ("given"), Variant (int64_t (1))})
	{
		Call call = invoke (*container, "add", argument);
		EXPECT_TRUE (call.handled);
		EXPECT_TRUE (call.result.isObject ());
		EXPECT_EQ (call.result.getObject (), nullptr);
	}
	EXPECT_EQ (container->count (), 1);

	EXPECT_EQ (parameterOf (invoke (*container, "lookup", text ("given"))), given->asParameter ());
	Call missing = invoke (*container, "lookup", text ("nosuch"));
	EXPECT_TRUE (missing.handled);
	EXPECT_EQ (missing.result.getObject (), nullptr);

	// Removing an unknown name counts as handled but leaves the result as it was, so a script sees
	// 1 only after a real removal.
	Call untouched = invoke (*container, "remove", text ("nosuch"), Variant (), Variant (), text ("kept"));
	EXPECT_TRUE (untouched.handled);
	EXPECT_TRUE (untouched.result.isString ());
	Call removed = invoke (*container, "remove", text ("given"));
	EXPECT_TRUE (removed.handled);
	EXPECT_EQ (removed.result.getInt (), 1);
	EXPECT_EQ (container->count (), 0);
	// The container has released its reference, and the parameter lives on through given.
	EXPECT_EQ (given->getRefCount (), before);
}
