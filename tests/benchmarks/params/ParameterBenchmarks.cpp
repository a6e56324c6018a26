// Parameter changes as a control and a device make them: a value set with an
// update that the controller hears at once; a position set without update
// through a logarithmic curve and read back; and 2000 parameters changed once
// each, then one pump of the signal handler that tells each its observer.

#include "params/FloatParam.h"
#include "params/IController.h"
#include "params/IntParam.h"
#include "params/InterpolatorCurve.h"
#include "params/ParamCurve.h"
#include "params/ParamCurveRegistry.h"

#include "core/values/Variant.h"
#include "platform/system/SignalHandler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/** Counts what it hears, as a component would react to it. */
class CountingController: public Object,
						  public IController
{
public:
	int64_t updates = 0;
	int64_t notifications = 0;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IController> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)
	tresult paramChanged (IParameter*) override
	{
		updates++;
		return kResultOk;
	}
	void paramEdit (IParameter*, bool) override {}
	void notify (ISubject*, IMessage&) override { notifications++; }
};

void SetValueWithUpdateAndNotifyController (benchmark::State& state)
{
	AutoPtr<CountingController> controller (new CountingController);
	AutoPtr<FloatParam> param (new FloatParam ("gain", -80, 10));
	param->connect (controller, 100);
	param->setFlag (IParameter::kNotifyController, true);
	const Variant values[] = {Variant (-6.), Variant (-12.)};
	int i = 0;
	for (auto _ : state)
		param->setValue (values[i++ & 1], true);
	benchmark::DoNotOptimize (controller->notifications);
	param = nullptr;
	GetSignalHandler ()->processPending ();
}
BENCHMARK (SetValueWithUpdateAndNotifyController);

void SetNormalizedThroughLogCurveAndReadPosition (benchmark::State& state)
{
	AutoPtr<FloatParam> param (new FloatParam ("frequency", 20, 20000));
	AutoPtr<IParamCurve> curve (ParamCurveRegistry::instance ().createCurve ("log"));
	unknownCast<InterpolatorCurve> (curve)->setRange (20, 20000, 1);
	param->setCurve (curve);
	std::vector<double> positions;
	for (int i = 0; i < 256; i++)
		positions.push_back (i / 255.);
	size_t i = 0;
	for (auto _ : state)
	{
		double position = positions[i++ & 255];
		param->setNormalized (float (fromNormalizedCurve (param, position)), false);
		benchmark::DoNotOptimize (toNormalizedCurve (param, param->getNormalized ()));
	}
	param = nullptr;
	GetSignalHandler ()->processPending ();
}
BENCHMARK (SetNormalizedThroughLogCurveAndReadPosition);

void ChangeManyParametersThenPumpOnce (benchmark::State& state)
{
	const int count = int (state.range (0));
	std::vector<AutoPtr<IntParam>> params;
	std::vector<AutoPtr<CountingController>> observers;
	for (int i = 0; i < count; i++)
	{
		params.emplace_back (new IntParam (0, 1000));
		observers.emplace_back (new CountingController);
		params.back ()->addObserver (observers.back ());
	}
	int64_t round = 0;
	for (auto _ : state)
	{
		round++;
		for (AutoPtr<IntParam>& param : params)
			param->setValue (Variant (round & 1), false);
		GetSignalHandler ()->processPending ();
	}
	int64_t heard = 0;
	for (int i = 0; i < count; i++)
	{
		heard += observers[i]->notifications;
		params[i]->removeObserver (observers[i]);
	}
	if (heard != int64_t (count) * round)
		state.SkipWithError ("an observer missed a change");
}
BENCHMARK (ChangeManyParametersThenPumpOnce)->Arg (2000)->Unit (benchmark::kMicrosecond);

} // namespace
