#include "speaker/blocks/DynamicsComponent.h"

#include "audioviews/displays/DynamicsCurveDisplay.h"

#include "core/object/Message.h"
#include "params/IParameter.h"
#include "platform/gui/UserControlView.h"
#include "storage/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

Variant textValue (const char* text)
{
	Variant value;
	value.fromString (String (text));
	return value;
}

/** Counts "dynamicsChanged". */
class Listener: public Object
{
public:
	void notify (ISubject*, IMessage& message) override
	{
		if (messageIdEquals (message, "dynamicsChanged"))
			count++;
	}
	int count = 0;
};

/** A dynamics block whose "params" names a parameter for each key but the
    ones left out. */
struct Dynamics
{
	AutoPtr<DynamicsComponent> component {new DynamicsComponent ("comp")};

	explicit Dynamics (const char* type = "Compressor", std::vector<const char*> without = {})
	{
		ParamContainer& params = component->getParams ();
		AutoPtr<Attributes> names (new Attributes);
		for (const char* key : DynamicsComponent::kCurveKeys)
		{
			if (std::find_if (without.begin (), without.end (),
			                  [&] (const char* k) { return std::strcmp (k, key) == 0; }) != without.end ())
				continue;
			params.addFloat (key, 0, -100., 100.);
			names->setAttribute (key, textValue (key));
		}
		params.addFloat ("other", 0, 0., 1.);
		Attributes definition;
		if (type)
			definition.setAttribute ("dynamicsType", textValue (type));
		definition.setAttribute ("params", Variant (names->asUnknown (), true), IAttributeList::kShare);
		component->loadDefinition (definition);
		component->initialize (nullptr);
	}
	~Dynamics () { component->terminate (); }

	IParameter* param (const char* name) { return component->getParams ().lookup (name); }
};

} // namespace

TEST (DynamicsComponent, TypeTextsInAnyCase)
{
	struct Case
	{
		const char* text;
		int32_t type;
	} cases[] = {{"ExPaNdEr", 1},  {"InnerRange", 4}, {"compLIMITER", 2}, {"ExpanderComp", 3}, {"Compressor", 0},
	             {"Expander ", 0}, {"", 0},           {nullptr, 0}};
	for (const Case& c : cases)
	{
		Dynamics d (c.text);
		EXPECT_EQ (d.component->getDynamicsType (), c.type) << (c.text ? c.text : "missing");
	}
}

TEST (DynamicsComponent, MissingParametersGiveTheDefaults)
{
	DynamicsComponent bare;
	IDynamicsCurve& curve = bare;
	for (int32_t i = 0; i < 3; i++)
	{
		EXPECT_EQ (curve.getRatio (0, i), 1.f);
		EXPECT_EQ (curve.getThreshold (0, i), -144.f);
	}
	EXPECT_EQ (curve.getKnee (0), 0.f);
	EXPECT_TRUE (curve.isActive ());
	EXPECT_EQ (curve.getRangeLimit (), -1000.f);
	float min = 5.f, max = 6.f;
	curve.getLevelRange (min, max);
	EXPECT_EQ (min, 5.f);
	EXPECT_EQ (max, 6.f);
	curve.setRatio (0, 4.f); // nothing to set
	curve.editKnee (true);
}

TEST (DynamicsComponent, ValuesAreReadAndSetThroughTheCurve)
{
	Dynamics d;
	IDynamicsCurve& curve = *d.component;
	curve.setRatio (2, 4.f);
	curve.setThreshold (1, -20.f);
	curve.setKnee (6.f);
	EXPECT_EQ (d.param ("highRatio")->getValue ().asFloat (), 4.);
	EXPECT_EQ (curve.getRatio (7, 2), 4.f);
	EXPECT_EQ (curve.getThreshold (0, 1), -20.f);
	EXPECT_EQ (curve.getKnee (0), 6.f);
	float min = 0.f, max = 0.f;
	curve.getLevelRange (min, max);
	EXPECT_EQ (min, -100.f);
	EXPECT_EQ (max, 100.f);

	// The gain is neither read nor set.
	d.param ("gain")->setValue (Variant (3.), false);
	curve.setGain (9.f);
	EXPECT_EQ (curve.getGain (0), 0.f);
	EXPECT_EQ (d.param ("gain")->getValue ().asFloat (), 3.);

	// A read-only or disabled parameter is left alone.
	d.param ("baseRatio")->setValue (Variant (2.), false);
	d.param ("baseRatio")->setFlag (IParameter::kReadOnly, true);
	curve.setRatio (0, 8.f);
	curve.editRatio (true, 0);
	EXPECT_EQ (curve.getRatio (0, 0), 2.f);
	EXPECT_FALSE (d.param ("baseRatio")->hasFlag (IParameter::kEditing));
	d.param ("knee")->enable (false);
	curve.setKnee (1.f);
	EXPECT_EQ (curve.getKnee (0), 6.f);

	d.param ("active")->setValue (Variant (0.7), false);
	EXPECT_FALSE (curve.isActive ());
	EXPECT_EQ (curve.getRatio (0, 3), 1.f) << "an index outside 0..2 names no parameter";
}

TEST (DynamicsComponent, ChangesAreGatheredOnlyWhileAViewIsAttached)
{
	Dynamics d;
	AutoPtr<Listener> listener (new Listener);
	addObserverTo (d.component->asUnknown (), listener->asObserver ());
	IDisplaySource& source = *d.component;

	d.param ("knee")->setValue (Variant (3.), true);
	d.component->onIdle ();
	source.attachDisplay (nullptr);
	d.component->onIdle ();
	EXPECT_EQ (listener->count, 0) << "a change while no view was attached is not signalled later";

	d.param ("knee")->setValue (Variant (4.), true);
	d.param ("lowRatio")->setValue (Variant (2.), true);
	d.param ("rootThreshold")->setValue (Variant (-10.), true);
	d.component->onIdle ();
	d.component->onIdle ();
	EXPECT_EQ (listener->count, 1);

	d.param ("other")->setValue (Variant (0.5), true);
	d.component->onIdle ();
	EXPECT_EQ (listener->count, 1) << "not a curve parameter";

	source.detachDisplay (nullptr);
	d.param ("knee")->setValue (Variant (5.), true);
	d.component->onIdle ();
	EXPECT_EQ (listener->count, 1);
	EXPECT_EQ (d.component->countDisplays (), 0);
	removeObserverFrom (d.component->asUnknown (), listener->asObserver ());
}

TEST (DynamicsComponent, CurveViewsByName)
{
	Dynamics d;
	struct Case
	{
		const char* name;
		bool made;
		bool micro;
		bool select;
	} cases[] = {{"CurveDisplay", true, false, false},
	             {"CurveMicroDisplay", true, true, false},
	             {"CurveSelectDisplay", true, true, true},
	             {"curvedisplay", false, false, false},
	             {"XOverDisplay", false, false, false}};
	for (const Case& c : cases)
	{
		AutoPtr<IUnknown> view (d.component->createView (c.name, Variant (), Rect {0, 0, 100, 80}));
		EXPECT_EQ (view != nullptr, c.made) << c.name;
		if (!view)
			continue;
		AutoPtr<IUserControlView> control = queryAs<IUserControlView> (view);
		auto* display = control ? unknownCast<DynamicsCurveDisplay> (control->getCallback ()) : nullptr;
		ASSERT_NE (display, nullptr) << c.name;
		EXPECT_EQ (display->hasMicroOption (), c.micro) << c.name;
		EXPECT_EQ (display->hasSelectOption (), c.select) << c.name;
	}
}
