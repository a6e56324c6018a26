/*
 * Specializes the equalizer component for several devices and joins two equalizers into one band
 * list for display. The Zelt variant restores settings in two steps: load applies the band types
 * and stashes everything, then onIdle loads the rest once the ranges have followed the types. The
 * group variant sets those ranges itself when a type changes. The composite owns no bands of its
 * own; it maps a running index onto its sources and passes their changes on. registerClasses makes
 * the classes available by name.
 */
#include "speaker/eq/SpeakerEqComponents.h"

#include "speaker/SpeakerComponent.h"
#include "speaker/SpeakerRootComponent.h"
#include "speaker/settings/SpeakerSettingsFilter.h"

#include "app/ExtensionTable.h"
#include "client/UniversalComponentBuilder.h"
#include "audioviews/displays/DisplaySignals.h"
#include "core/object/Message.h"
#include "core/streams/MemoryStreamObject.h"
#include "core/values/Variant.h"
#include "params/IParamCurve.h"
#include "params/InterpolatorCurve.h"
#include "params/ParamCurve.h"
#include "params/ParamCurveRegistry.h"
#include "params/Parameter.h"
#include "platform/system/SystemTicks.h"
#include "storage/JsonArchive.h"
#include "storage/Storage.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

DEFINE_CLASS (TolvaEqComponent, EQComponent, "TolvaEqComponent");
DEFINE_CLASS (ZeltEqComponent, TolvaEqComponent, "ZeltEqComponent");
DEFINE_CLASS (ZeltGroupEqComponent, ZeltEqComponent, "ZeltGroupEqComponent");
DEFINE_CLASS (EqCompositeComponent, EQComponent, "EqCompositeComponent");

namespace {

IParameter* paramOf (ISubject* subject)
{
	// The reference gained by the query is given back at once, so the result is borrowed from the
	// subject.
	IParameter* candidate = nullptr;
	if (subject == nullptr ||
	    subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&candidate)) != kResultOk)
		return nullptr;
	candidate->release ();
	return candidate;
}

constexpr uint32_t kScratchGrowthStep = 8192;

} // namespace

// TolvaEqComponent -----------------------------------------------------------------

TolvaEqComponent::TolvaEqComponent ()
{
	getParams ().addParam ("reset", kResetTag);
}

tresult TolvaEqComponent::initialize (IUnknown* context)
{
	// Only components whose name begins with "dev" make this parameter linkable.
	if (getName ().subString (0, 3) == String ("dev"))
		if (IParameter* allOn = findParameter ("eqallon"))
			allOn->setFlag (IParameter::kLinkable, true);
	return EQComponent::initialize (nullptr);
}

tresult TolvaEqComponent::paramChanged (IParameter* param)
{
	// The reset parameter is recognized by its name, and the change still goes on to the base
	// class afterwards.
	if (param && param->getName () == "reset")
		restoreDefaults (true, true, nullptr);
	return EQComponent::paramChanged (param);
}

// ZeltEqComponent ------------------------------------------------------------------

ZeltEqComponent::ZeltEqComponent ()
: stash (new Attributes)
{}

// The copy gets an empty stash of its own: settings waiting to be restored belong to the original.
// Its formatters are built by initialize.
ZeltEqComponent::ZeltEqComponent (const ZeltEqComponent& other)
: TolvaEqComponent (other),
  stash (new Attributes)
{}

ZeltEqComponent::~ZeltEqComponent () = default;

tresult ZeltEqComponent::initialize (IUnknown* context)
{
	const tresult result = TolvaEqComponent::initialize (context);
	// Rebuilt from scratch so that index and band agree. A band lacking a type or q parameter
	// keeps an empty place, which getQFormatter returns as null.
	qFormatters.clear ();
	qFormatters.resize (bands.size ());
	for (size_t i = 0; i < bands.size (); i++)
		if (bands[i].type && bands[i].q)
			qFormatters[i] = AutoPtr<EqQFormatter> (new EqQFormatter (bands[i].type, bands[i].q));
	return result;
}

EqQFormatter* ZeltEqComponent::getQFormatter (int32_t band) const
{
	// Also null before initialize has run, as the array is still empty then.
	return band >= 0 && band < int32_t (qFormatters.size ()) ? qFormatters[size_t (band)].get () : nullptr;
}

void ZeltEqComponent::applyFormatter (int32_t band)
{
	// A band without a formatter keeps the q parameter's own formatting.
	IParameter* q = getBand (band).q;
	if (q)
		if (EqQFormatter* formatter = getQFormatter (band))
			q->setFormatter (formatter);
}

void ZeltEqComponent::notify (ISubject* subject, IMessage& message)
{
	TolvaEqComponent::notify (subject, message);
	if (message.getID () == "changed")
	{
		IParameter* param = paramOf (subject);
		if (param == nullptr)
			return;
		// A newly chosen band gets its formatter here. The range is tested because the value comes
		// from a parameter and need not name an existing band.
		if (param->getName () == "currentBand")
		{
			const int64_t v = param->getValue ().asInt ();
			if (v >= 0 && v < getBandCount ())
				applyFormatter (int32_t (v));
			return;
		}
		const int32_t band = findBandOfParameter (param);
		// Changes of gain, frequency or active do not affect how Q is shown, so they are passed
		// over.
		if (band >= 0 && (param == bands[size_t (band)].type || param == bands[size_t (band)].q))
			applyFormatter (band);
	}
	else if (message.getID () == "destroyed")
	{
		if (subject)
			subject->removeObserver (asObserver ());
	}
	else if (message.getID () == "rangeChanged")
		restorePending = true;
}

bool ZeltEqComponent::loadFiltered (const Attributes& attributes, Object* filter)
{
	AutoPtr<Attributes> context (new Attributes);
	// The filter travels in the context of the archive under the key "filter", the same key that
	// load reads. The context, stream and archive are locals here because they are needed only
	// while the load runs.
	context->setAttribute ("filter", Variant (filter->asUnknown ()), IAttributeList::kShare);
	AutoPtr<Core::IO::MemoryStreamObject> scratch (new Core::IO::MemoryStreamObject (kScratchGrowthStep));
	JsonArchive archive (scratch, context);
	// Calls the base class's load, not this class's own, which would overwrite the stash with the
	// very values being restored.
	return TolvaEqComponent::load (Storage (const_cast<Attributes&> (attributes), &archive));
}

bool ZeltEqComponent::load (const Storage& storage)
{
	// Must happen before the types are loaded, since the range changes they cause ask for the
	// stash.
	stash->assign (storage.getAttributes ());
	// Settings carried through a filter keep it for the rest: what they lack stays.
	stashFilter = filterOf (storage) ? AutoPtr<Object>::shared (storage.getContextObject ("filter")) : nullptr;

	// The device answers a changed band type with new ranges, which bring the
	// rest of the stash back. Types that load unchanged bring no such answer,
	// so then the next idle pass restores the rest by itself; otherwise the
	// stored gains, frequencies and Qs would be lost.
	auto typeValues = [this] {
		// Collects the type values in parameter order, so that two snapshots can be compared as a
		// whole.
		std::vector<Variant> values;
		for (int32_t i = 0; i < countParameters (); i++)
			if (IParameter* param = getParameterAt (i);
			    std::string_view (param->getName ().str ()).starts_with ("eqtype"))
				values.push_back (param->getValue ());
		return values;
	};
	const std::vector<Variant> typesBefore = typeValues ();
	AutoPtr<EqTypeFilter> filter (new EqTypeFilter);
	const bool result = loadFiltered (storage.getAttributes (), filter);
	// Starts the period during which range changes bring the stash back; onIdle ends it.
	stashTime = GetSystemTicks ();
	if (typeValues () == typesBefore && !stash->isEmpty ())
		restorePending = true;
	return result;
}

void ZeltEqComponent::onIdle ()
{
	TolvaEqComponent::onIdle ();
	if (restorePending)
	{
		// Cleared before loading: a range change caused by the load itself sets it again and is
		// served in the next pass.
		restorePending = false;
		if (!stash->isEmpty ())
		{
			// The load reads the copy, so a stash replaced meanwhile stays whole.
			AutoPtr<Attributes> values (new Attributes (*stash));
			// If the settings arrived with a filter, the second step uses the same one, so it does
			// not touch values the first source left out.
			if (stashFilter)
				loadFiltered (*values, stashFilter);
			else
				TolvaEqComponent::load (Storage (*values));
		}
	}
	// The stash survives several range changes within the window and is restored for each. After
	// that it is emptied, so a later range change does not bring old settings back over newer
	// ones. A stashTime of 0 means that no window is open. The test follows the restore, so a
	// pending request is still served in the pass that closes the window.
	if (stashTime != 0 && GetSystemTicks () - stashTime > kRestoreWindow)
	{
		stashTime = 0;
		stash->removeAll ();
	}
}

// ZeltGroupEqComponent -------------------------------------------------------------

void ZeltGroupEqComponent::notify (ISubject* subject, IMessage& message)
{
	// The base class runs first, so the formatter is in place before the ranges change.
	ZeltEqComponent::notify (subject, message);
	if (message.getID () != "changed")
		return;
	IParameter* param = paramOf (subject);
	const int32_t band = findBandOfParameter (param);
	if (band >= 0 && bands[size_t (band)].type == param)
		adaptBandRanges (param);
}

void ZeltGroupEqComponent::adaptBandRanges (IParameter* typeParam)
{
	struct Row
	{
		double min, def, max;
	};
	// One row per type value, from 0 to 7, with the Q range and default for that type.
	static constexpr Row kQRanges[8] = {{0.1, 0.5, 12.5}, {5, 12, 40},      {0.1, 0.5, 12.5}, {0.3, 0.7, 1.25},
	                                    {0.3, 0.7, 1.25}, {0.1, 0.5, 12.5}, {0.5, 0.8, 2},    {0.5, 0.8, 2}};
	const double value = typeParam->getValue ().asFloat ();
	// NaN and infinity have no integer equivalent, so they are rejected before the cast.
	if (!std::isfinite (value))
		return;
	const double rounded = std::floor (value + 0.5);
	if (rounded > 31)
		return;
	// Negative values are all brought to -1. Together with the upper test this keeps t between -1
	// and 31, so the cast cannot overflow: 2.6 becomes 3 and -7 becomes -1.
	const int32_t t = int32_t (std::max (rounded, -1.0));
	const uint32_t tag = typeParam->getTag ();
	// Relies on the tag layout of a band: gain follows the type by 1 and Q by 2.
	IParameter* q = getParameterByTag (tag + 2);
	IParameter* gain = getParameterByTag (tag + 1);

	// A type outside the table leaves Q as it is, while the gain range below is still set.
	if (q && t >= 0 && t <= 7)
	{
		const Row& row = kQRanges[t];
		// Read while the old range and curve are still in force. After the change the control
		// returns to this position, so its place is kept and the Q value moves: the same position
		// means another number in the new range.
		const double position = toNormalizedCurve (q, q->getNormalized ());
		q->setMin (Variant (row.min));
		q->setMax (Variant (row.max));
		q->setDefault (Variant (row.def));
		AutoPtr<IParamCurve> curve (ParamCurveRegistry::instance ().createCurve ("log"));
		if (auto* interpolator = unknownCast<InterpolatorCurve> (curve.get ()))
			interpolator->setRange (float (row.min), float (row.max), float (row.def));
		q->setCurve (curve);
		q->setNormalized (float (fromNormalizedCurve (q, position)), false);
		// Announced last, when minimum, maximum, default, curve and value all fit together.
		if (auto* parameter = unknownCast<Parameter> (q))
			parameter->rangeChanged ();
	}
	if (gain)
	{
		// Type 1 gets the range 0 to 0, which pins its gain; the others get -15 to 15.
		const double limit = t == 1 ? 0. : 15.;
		gain->setMin (Variant (-limit));
		gain->setMax (Variant (limit));
		gain->setDefault (Variant (0.));
		if (auto* parameter = unknownCast<Parameter> (gain))
			parameter->rangeChanged ();
	}
}

// EqCompositeComponent -------------------------------------------------------------

void EqCompositeComponent::buildForSpeaker (SpeakerComponent& speaker)
{
	auto* eq = unknownCast<EQComponent> (static_cast<IObject*> (speaker.getEqComponent ()));
	auto* notch = unknownCast<EQComponent> (static_cast<IObject*> (speaker.getNotchComponent ()));
	if (speaker.getEqComponent () == nullptr || speaker.getNotchComponent () == nullptr)
		return;
	SpeakerRootComponent::definitionsBuilder ().buildFromTemplate (&speaker, "CompositeEQ",
	                                                               RemoteComponent::classRecord);
	// The template is expected to create a child of this name. Its class is checked before the
	// static_cast below, which would not notice a wrong one.
	ObjectNode* child = speaker.findChild (String ("compeq"));
	if (child == nullptr || !child->canCast (EqCompositeComponent::classRecord))
		return;
	auto* composite = static_cast<EqCompositeComponent*> (child);
	// The order fixes the numbering: the equalizer's bands come first and the notch bands follow.
	composite->addSource (eq);
	composite->addSource (notch);
}

EqCompositeComponent::~EqCompositeComponent ()
{
	// The sources' parameters can outlive the composite, so it has to unregister from each one
	// that is left.
	for (IParameter* param : observed)
		removeObserverFrom (param, asObserver ());
}

void EqCompositeComponent::addSource (EQComponent* source)
{
	// Only TolvaEqComponent and classes derived from it are accepted; anything else is ignored,
	// and its bands do not appear.
	if (source == nullptr || !source->canCast (TolvaEqComponent::classRecord))
		return;
	sources.push_back (source);
	ParamContainer& list = source->getParams ();
	for (int32_t i = 0; i < list.count (); i++)
	{
		IParameter* param = list.at (i);
		// Other parameters of the source cannot change a band's curve, so they are not observed.
		if (source->hasBandParameter (param))
		{
			addObserverTo (param, asObserver ());
			observed.push_back (param);
		}
	}
}

EQComponent* EqCompositeComponent::sourceOf (int32_t band, int32_t& local)
{
	// Walks through the sources and subtracts their band counts. With sources of 4 and 3 bands,
	// index 5 becomes 1 in the second, and 7 runs past the end and gives null. local is written
	// only on success.
	if (band < 0)
		return nullptr;
	for (EQComponent* source : sources)
	{
		const int32_t count = source->getBandCount ();
		if (band < count)
		{
			local = band;
			return source;
		}
		band -= count;
	}
	return nullptr;
}

int32_t EqCompositeComponent::getBandCount ()
{
	int32_t count = 0;
	for (EQComponent* source : sources)
		count += source->getBandCount ();
	return count;
}

bool EqCompositeComponent::getBandResponse (float* values, int32_t band, int32_t count)
{
	int32_t local = 0;
	EQComponent* source = sourceOf (band, local);
	if (source == nullptr)
		return false;
	// The result can be ignored, because sourceOf returns only a local index within the source's
	// band count.
	source->getBandResponse (values, local, count);
	return true;
}

bool EqCompositeComponent::isBandActive (int32_t band)
{
	int32_t local = 0;
	EQComponent* source = sourceOf (band, local);
	return source && source->isBandActive (local);
}

void EqCompositeComponent::notify (ISubject* subject, IMessage& message)
{
	EQComponent::notify (subject, message);
	if (message.getID () == "changed")
	{
		IParameter* param = displayCount >= 1 ? paramOf (subject) : nullptr;
		if (param == nullptr)
			return;
		// Counts the bands of the sources already passed, to turn a local index back into the
		// running one: band 1 of the second source, after a first one with 4 bands, is signalled
		// as 5.
		int32_t before = 0;
		for (EQComponent* source : sources)
		{
			const int32_t band = source->findBandOfParameter (param);
			if (band >= 0)
			{
				signalNow (DisplaySignals::kEqBandChanged, before + band);
				return;
			}
			before += source->getBandCount ();
		}
	}
	else if (message.getID () == "destroyed" && subject)
	{
		subject->removeObserver (asObserver ());
		IParameter* param = paramOf (subject);
		// Takes the parameter off the list so that the destructor does not touch an object that is
		// gone.
		observed.erase (std::remove (observed.begin (), observed.end (), param), observed.end ());
	}
}

// Creation by name -----------------------------------------------------------------

namespace {

// The first flag decides at each creation, the second records that the table has been filled.
bool eqClassesEnabled = false;
bool eqClassesRegistered = false;

template<class T>
IUnknown* createEq (const CString&, IUnknown*, int32_t)
{
	// The flag is read when the object is requested, so entries already in the table yield null
	// while the classes are disabled.
	return eqClassesEnabled ? (new T)->asUnknown () : nullptr;
}

} // namespace

void EQComponent::registerClasses (bool enabled)
{
	eqClassesEnabled = enabled;
	// The table is filled once, on the first call with true. A later false only flips the flag and
	// leaves the entries; another true makes them work again without adding duplicates.
	if (eqClassesRegistered || !enabled)
		return;
	eqClassesRegistered = true;
	ExtensionTable& table = ExtensionTable::instance ();
	table.add ("EQComponent", &createEq<EQComponent>);
	table.add ("TolvaEqComponent", &createEq<TolvaEqComponent>);
	table.add ("ZeltEqComponent", &createEq<ZeltEqComponent>);
	table.add ("ZeltGroupEqComponent", &createEq<ZeltGroupEqComponent>);
	table.add ("EqCompositeComponent", &createEq<EqCompositeComponent>);
}
