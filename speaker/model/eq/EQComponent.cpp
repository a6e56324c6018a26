/*
 * Keeps a set of equalizer bands and filters whose values live in parameters, and computes the
 * level curves that displays draw from them. loadDefinition sizes the arrays, resolves the band
 * parameters and notes the filter paths; initialize later resolves those paths and observes the
 * parameters found, so the definition has to be loaded first. Getters read the parameters at each
 * call and fall back on the loaded defaults. One band can be selected, which points four alias
 * parameters at it. Parameter changes arrive in notify, which signals the band or filter
 * concerned.
 */
#include "speaker/eq/EQComponent.h"

#include "audioviews/displays/DisplaySignals.h"
#include "audioviews/displays/ParamEqCurveDisplay.h"
#include "app/ExtensionTable.h"
#include "core/object/Message.h"
#include "platform/gui/View.h"
#include "core/values/Variant.h"
#include "params/IAliasParam.h"
#include "params/IParameter.h"
#include "storage/AttributeQueue.h"
#include "storage/Attributes.h"

#include <cstring>
#include <new>

DEFINE_CLASS (EQComponent, RemoteComponent, "EQComponent");

namespace {

// getBand returns this for an index out of range, so getters and setters only have to deal with
// null parameters, not with the index.
const EQComponent::Band kEmptyBand;

IParameter* paramOf (ISubject* subject)
{
	// queryInterface hands out a counted reference, which is given back at once. The returned
	// pointer is therefore borrowed and lasts only as long as something else keeps the subject
	// alive.
	IParameter* candidate = nullptr;
	if (subject == nullptr ||
	    subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&candidate)) != kResultOk)
		return nullptr;
	candidate->release ();
	return candidate;
}

/** A parameter value as a number: an integer converted, a float as it is, anything else 0. */
float numberOf (IParameter* param)
{
	const Variant value = param->getValue ();
	return value.isInt () ? float (value.getInt ()) : value.isFloat () ? float (value.getFloat ()) : 0.f;
}

/** A parameter value as an integer: a float truncated, anything else 0. */
int64_t integerOf (IParameter* param)
{
	const Variant value = param->getValue ();
	if (value.isInt ())
		return value.getInt ();
	if (value.isFloat ())
		return value.asInt ();
	return 0;
}

// Leaves out untouched when the key is missing or not numeric, so a caller can put the default
// there beforehand.
bool readNumber (const Attributes& attributes, const char* key, float& out)
{
	Variant value;
	if (!attributes.getAttribute (value, CString (key)) || !value.isNumeric ())
		return false;
	out = float (value.asFloat ());
	return true;
}

// A missing key and a stored 0 look alike to the caller; for numBands both mean an empty array.
int64_t readInteger (const Attributes& attributes, const char* key)
{
	Variant value;
	if (!attributes.getAttribute (value, CString (key)) || !value.isNumeric ())
		return 0;
	return value.isInt () ? value.getInt () : value.asInt ();
}

/** The value under the key as text, as Variant::toString gives it; empty when absent. */
MutableCString readText (const Attributes& attributes, const char* key)
{
	Variant value;
	MutableCString text;
	if (attributes.getAttribute (value, CString (key)))
		value.toCString (text);
	return text;
}

// The caller gets a plain pointer without a reference of its own, so it may use it only while the
// object is held elsewhere, normally by the list it was read from.
const Attributes* readList (const Attributes& attributes, const char* key)
{
	Variant value;
	if (!attributes.getAttribute (value, CString (key)))
		return nullptr;
	return unknownCast<Attributes> (value.getObject ());
}

const AttributeQueue* readQueue (const Attributes& attributes, const char* key)
{
	Variant value;
	if (!attributes.getAttribute (value, CString (key)))
		return nullptr;
	return unknownCast<AttributeQueue> (value.getObject ());
}

/** The type name, q, freq and gain of a defaults list; a missing type name gives the default code. */
void readBandSpec (const Attributes& attributes, EqBandSpec& spec)
{
	const MutableCString type = readText (attributes, "type");
	spec.type = EqFilterType::fromName (type.str ());
	// Each of the three numbers is optional: a failed read keeps what spec already holds.
	readNumber (attributes, "q", spec.q);
	readNumber (attributes, "freq", spec.freq);
	readNumber (attributes, "gain", spec.gain);
}

/** Count elements, or the count unchanged when memory runs out. */
template<typename T>
void resizeArray (std::vector<T>& array, int64_t count)
{
	// A negative count would become a huge size_t in the cast below, so anything under 1 empties
	// the array instead.
	if (count < 1)
		count = 0;
	try
	{
		// The count comes from the definition and may be too large. The array then keeps its old
		// size, so callers must go by size () and not by the count they asked for.
		array.resize (size_t (count));
	}
	catch (const std::bad_alloc&)
	{}
	catch (const std::length_error&)
	{}
}

bool isWritable (IParameter* param)
{
	return param && param->isEnabled () && !param->hasFlag (IParameter::kReadOnly);
}

} // namespace

EQComponent::EQComponent ()
: RemoteComponent (String ())
{
	addLocalParameters ();
}

EQComponent::EQComponent (const EQComponent& other)
: RemoteComponent (other),
  bandDefaults (other.bandDefaults),
  bands (other.bands),
  filterDefaults (other.filterDefaults),
  eqOn (other.eqOn),
  typeList (other.typeList),
  displayRange (other.displayRange),
  selectedBand (other.selectedBand),
  displayCount (other.displayCount)
{
	// Only the type and the paths are copied. The bound parameters stay behind because this object
	// does not observe them yet; its own initialize binds them.
	filters.resize (other.filters.size ());
	for (size_t i = 0; i < filters.size (); i++)
	{
		filters[i].type = other.filters[i].type;
		filters[i].freqPath = other.filters[i].freqPath;
		filters[i].activePath = other.filters[i].activePath;
	}
	// The aliases and currentBand must be the ones in this object's own list, so they are looked
	// up by name. The names stand in the order of the aliases array: type, freq, gain, q.
	ParamContainer& list = getParams ();
	const char* const names[4] = {"selectedType", "selectedFreq", "selectedGain", "selectedQ"};
	for (int i = 0; i < 4; i++)
		if (IParameter* alias = list.lookup (names[i]))
			if (alias->queryInterface (IAliasParam::kIID, reinterpret_cast<void**> (&aliases[i])) == kResultOk)
				aliases[i]->release ();
	currentBand = list.lookup ("currentBand");
}

EQComponent::~EQComponent ()
{
	// Parameters may outlive this object, so they must not keep it as an observer.
	unbindFilters ();
}

void EQComponent::addLocalParameters ()
{
	// The order in aliases is relied on by selectBand and the copy constructor. currentBand starts
	// with the range 0 to 0 until loadDefinition knows the number of bands.
	ParamContainer& list = getParams ();
	aliases[0] = list.addAlias ("selectedType", fourCharCode ("AlTy"));
	aliases[1] = list.addAlias ("selectedFreq", fourCharCode ("AlFq"));
	aliases[2] = list.addAlias ("selectedGain", fourCharCode ("AlGn"));
	aliases[3] = list.addAlias ("selectedQ", fourCharCode ("AlQf"));
	currentBand = list.addInteger (0, 0, "currentBand", kCurrentBandTag);
}

tresult EQComponent::queryInterface (UIDRef iid, void** object)
{
	// Each interface is a separate base, so the pointer has to be cast to the one asked for before
	// it is stored as void. The caller receives a counted reference.
	void* found = nullptr;
	if (iid == IEqBands::kIID)
		found = static_cast<IEqBands*> (this);
	else if (iid == IDisplaySource::kIID)
		found = static_cast<IDisplaySource*> (this);
	else if (iid == IEqBandResponse::kIID)
		found = static_cast<IEqBandResponse*> (this);
	if (found == nullptr)
		return RemoteComponent::queryInterface (iid, object);
	*object = found;
	retain ();
	return kResultOk;
}

void EQComponent::computeResponse (float* out, int32_t count, const EqBandSpec& spec, float minFreq, float maxFreq)
{
	// The filter is local to the call, so curves of different bands share no state and nothing has
	// to be reset between them.
	EqBandFilter filter;
	filter.setParameters (spec.type, spec.freq, spec.q, spec.gain);
	filter.getMagnitudeResponse (out, count, minFreq, maxFreq);
}

// Definition --------------------------------------------------------------------

void EQComponent::loadDefinition (const Attributes& attributes)
{
	resizeArray (bands, readInteger (attributes, "numBands"));
	// The highest index is one less than the number of bands: five bands give a maximum of 4. The
	// array's real size is used, in case the resize failed.
	if (currentBand)
		currentBand->setMax (Variant (int32_t (bands.size ()) - 1));

	if (const Attributes* range = readList (attributes, "displayRange"))
	{
		readNumber (*range, "minFreq", displayRange.minFreq);
		readNumber (*range, "maxFreq", displayRange.maxFreq);
		readNumber (*range, "minLevel", displayRange.minLevel);
		readNumber (*range, "maxLevel", displayRange.maxLevel);
	}
	if (const Attributes* defaults = readList (attributes, "defaults"))
		readBandSpec (*defaults, bandDefaults);

	// An absent or empty path gives null, which the getters later read as "use the default".
	auto resolve = [this] (const Attributes& element, const char* key) -> IParameter* {
		const MutableCString path = readText (element, key);
		return path.isEmpty () ? nullptr : findParameterByPath (String (path.str ()));
	};
	if (const AttributeQueue* list = readQueue (attributes, "bands"))
	{
		// filled moves only for usable entries, so a list item of another kind is skipped without
		// leaving a gap in the bands. Entries beyond numBands are ignored.
		size_t filled = 0;
		for (int32_t i = 0; i < list->count () && filled < bands.size (); i++)
		{
			const Attribute* item = list->getItem (i);
			const Attributes* element = item ? unknownCast<Attributes> (item->getValue ().getObject ()) : nullptr;
			if (element == nullptr)
				continue;
			Band& band = bands[filled++];
			band.type = resolve (*element, "type");
			band.gain = resolve (*element, "gain");
			band.q = resolve (*element, "q");
			band.freq = resolve (*element, "freq");
			band.active = resolve (*element, "active");
		}
	}

	// The value of a band's type parameter is an index into this list. An entry that is not text
	// still adds a code, so the entries after it keep their index.
	typeList.clear ();
	if (const AttributeQueue* list = readQueue (attributes, "biquads"))
		for (int32_t i = 0; i < list->count (); i++)
		{
			const Attribute* item = list->getItem (i);
			MutableCString name;
			if (item && item->getValue ().isString ())
				item->getValue ().toCString (name);
			try
			{
				typeList.push_back (EqFilterType::fromName (name.str ()));
			}
			catch (const std::bad_alloc&)
			{}
		}

	eqOn = resolve (attributes, "active");

	// Must come before the resize: shrinking the array would drop the parameters while this object
	// is still registered with them.
	unbindFilters ();
	resizeArray (filters, readInteger (attributes, "numFilters"));
	if (const Attributes* defaults = readList (attributes, "filterDefaults"))
		readBandSpec (*defaults, filterDefaults);
	if (const AttributeQueue* list = readQueue (attributes, "filters"))
	{
		size_t filled = 0;
		for (int32_t i = 0; i < list->count () && filled < filters.size (); i++)
		{
			const Attribute* item = list->getItem (i);
			const Attributes* element = item ? unknownCast<Attributes> (item->getValue ().getObject ()) : nullptr;
			if (element == nullptr)
				continue;
			Filter& filter = filters[filled++];
			filter.type = EqFilterType::fromName (readText (*element, "type").str ());
			filter.freqPath = String (readText (*element, "freq").str ());
			filter.activePath = String (readText (*element, "active").str ());
		}
	}
}

// Life --------------------------------------------------------------------------

tresult EQComponent::initialize (IUnknown* context)
{
	// Selecting band 0 points the aliases at its parameters. The following -1 clears the selection
	// but leaves the aliases there, because selectBand returns early for it.
	selectBand (0);
	selectBand (-1);

	ParamContainer& list = getParams ();
	for (int32_t i = 0; i < list.count (); i++)
		list.at (i)->setFlag (IParameter::kNotifyController, true);

	for (Filter& filter : filters)
	{
		// Releases what an earlier initialize bound; otherwise a second call would register the
		// observer twice.
		for (AutoPtr<IParameter>* slot : {&filter.freq, &filter.active})
			if (*slot)
			{
				removeObserverFrom (slot->get (), asObserver ());
				*slot = nullptr;
			}
		// A path that leads to no parameter leaves its slot null. isFilterInEffect then reports no
		// effect for a missing freq, and judges by the frequency for a missing active.
		for (auto [path, slot] : {std::pair {&filter.freqPath, &filter.freq}, {&filter.activePath, &filter.active}})
			if (!path->isEmpty ())
				if (IParameter* param = findParameterByPath (*path))
				{
					*slot = AutoPtr<IParameter>::shared (param);
					addObserverTo (param, asObserver ());
				}
	}
	return RemoteComponent::initialize (context);
}

tresult EQComponent::terminate ()
{
	// Done before the base class shuts down, while the parameters are still held.
	unbindFilters ();
	return RemoteComponent::terminate ();
}

void EQComponent::unbindFilters ()
{
	// Can be called repeatedly, since cleared slots are skipped. The observer is removed first
	// because clearing the slot may release the last reference to the parameter.
	for (Filter& filter : filters)
		for (AutoPtr<IParameter>* slot : {&filter.freq, &filter.active})
			if (*slot)
			{
				removeObserverFrom (slot->get (), asObserver ());
				*slot = nullptr;
			}
}

// Bands -------------------------------------------------------------------------

const EQComponent::Band& EQComponent::getBand (int32_t band) const
{
	return band >= 0 && band < int32_t (bands.size ()) ? bands[size_t (band)] : kEmptyBand;
}

const EQComponent::Filter* EQComponent::getFilter (int32_t filter) const
{
	return filter >= 0 && filter < int32_t (filters.size ()) ? &filters[size_t (filter)] : nullptr;
}

int32_t EQComponent::findBandOfParameter (IParameter* param) const
{
	// With a parameter shared by several bands the lowest index wins; -1 means that no band holds
	// it.
	for (size_t i = 0; i < bands.size (); i++)
		if (bands[i].holds (param))
			return int32_t (i);
	return -1;
}

int32_t EQComponent::findTypeIndex (int32_t code) const
{
	// The inverse of the lookup in getBandType. A code that is not listed gives 0, so setBandType
	// then chooses the first entry.
	for (size_t i = 0; i < typeList.size (); i++)
		if (typeList[i] == code)
			return int32_t (i);
	return 0;
}

int32_t EQComponent::getBandType (int32_t band)
{
	IParameter* type = getBand (band).type;
	if (type == nullptr)
		return bandDefaults.type;
	// The parameter holds a position, not a code. With a list of three types, 2 gives the third
	// code, while 3 or -1 gives the code 0.
	const int64_t index = integerOf (type);
	return index >= 0 && index < int64_t (typeList.size ()) ? typeList[size_t (index)] : 0;
}

float EQComponent::getBandFrequency (int32_t band)
{
	IParameter* param = getBand (band).freq;
	return param ? numberOf (param) : bandDefaults.freq;
}

float EQComponent::getBandQ (int32_t band)
{
	IParameter* param = getBand (band).q;
	return param ? numberOf (param) : bandDefaults.q;
}

float EQComponent::getBandGain (int32_t band)
{
	IParameter* param = getBand (band).gain;
	return param ? numberOf (param) : bandDefaults.gain;
}

bool EQComponent::isBandActive (int32_t band)
{
	// Unlike the other values this one has no default: a band without the parameter counts as
	// inactive.
	IParameter* param = getBand (band).active;
	return param && integerOf (param) != 0;
}

int32_t EQComponent::getCurrentBandValue ()
{
	// Reads the parameter and not selectedBand, so after a deselection it still gives the band
	// selected last.
	return currentBand ? int32_t (integerOf (currentBand)) : 0;
}

void EQComponent::setBandType (int32_t band, int32_t type)
{
	// As in the other setters, a missing, disabled or read-only parameter makes the call do
	// nothing, without telling the caller.
	IParameter* param = getBand (band).type;
	if (isWritable (param))
		param->setValue (Variant (findTypeIndex (type)), true);
}

void EQComponent::setBandFrequency (int32_t band, float value)
{
	IParameter* param = getBand (band).freq;
	if (isWritable (param))
		param->setValue (Variant (double (value)), true);
}

void EQComponent::setBandQ (int32_t band, float value)
{
	IParameter* param = getBand (band).q;
	if (isWritable (param))
		param->setValue (Variant (double (value)), true);
}

void EQComponent::setBandGain (int32_t band, float value)
{
	IParameter* param = getBand (band).gain;
	if (isWritable (param))
		param->setValue (Variant (double (value)), true);
}

void EQComponent::setBandActive (int32_t band, bool state)
{
	IParameter* param = getBand (band).active;
	if (isWritable (param))
		param->setValue (Variant (int32_t (state ? 1 : 0)), true);
}

void EQComponent::editBand (int32_t band, bool begin)
{
	// Only the three continuous values are bracketed, not type and active. Every call with begin
	// set needs a matching one without it.
	const Band& record = getBand (band);
	for (IParameter* param : {record.gain, record.freq, record.q})
		if (param)
			begin ? param->beginEdit () : param->endEdit ();
}

bool EQComponent::isEqOff ()
{
	// Without an on/off parameter the equalizer counts as on.
	return eqOn && integerOf (eqOn) == 0;
}

// Selection ---------------------------------------------------------------------

void EQComponent::selectBand (int32_t band)
{
	if (band == selectedBand)
		return;
	// Stored before anything is signalled or written, so a call that comes back in with the same
	// band, for instance through paramChanged, ends at the test above.
	selectedBand = band;
	signalNow (DisplaySignals::kEqCurrentChanged);
	// Clearing the selection stops here: currentBand and the aliases keep referring to the last
	// band.
	if (band == -1)
		return;
	if (currentBand)
		currentBand->setValue (Variant (band), false);
	// The order must match the aliases array. A parameter the band lacks is passed on as null, so
	// the alias does not stay on the previous band.
	const Band& record = getBand (band);
	IParameter* targets[4] = {record.type, record.freq, record.gain, record.q};
	for (int i = 0; i < 4; i++)
		if (aliases[i])
			aliases[i]->setOriginal (targets[i]);
}

// Curves ------------------------------------------------------------------------

bool EQComponent::getBandResponse (float* values, int32_t band, int32_t count)
{
	if (band < 0 || band >= getBandCount ())
		return false;
	// The active state plays no part here; a caller who cares asks isBandActive. The fields go in
	// as type, q, freq, gain.
	const EqBandSpec spec {getBandType (band), getBandQ (band), getBandFrequency (band), getBandGain (band)};
	computeResponse (values, count, spec, displayRange.minFreq, displayRange.maxFreq);
	return true;
}

bool EQComponent::getBandResponseInRange (float* values, int32_t band, int32_t count, float minFreq, float maxFreq)
{
	if (band < 0 || band >= getBandCount ())
		return false;
	// An inactive band is computed with a gain of 0 dB, which makes a peaking or shelf curve flat.
	// Types whose design does not use the gain keep their shape.
	const EqBandSpec spec {getBandType (band), getBandQ (band), getBandFrequency (band),
	                       isBandActive (band) ? getBandGain (band) : 0.f};
	computeResponse (values, count, spec, minFreq, maxFreq);
	return true;
}

bool EQComponent::isFilterInEffect (int32_t index) const
{
	const Filter* filter = getFilter (index);
	if (filter == nullptr || !filter->freq)
		return false;
	// An active parameter decides alone; the frequency is consulted only when there is none.
	if (filter->active)
		return integerOf (filter->active) != 0;
	const float value = numberOf (filter->freq);
	const float min = filter->freq->getMin ().asFloat32 ();
	const float max = filter->freq->getMax ().asFloat32 ();
	// A cut filter set to the open end of its range counts as switched off, with a margin of 0.05
	// for rounding. With a maximum of 20000 a high cut at 20000 is out of effect and one at 19000
	// is in effect.
	if (filter->type == EqFilterType::kHighCut)
		return (max - 0.05f) > value;
	if (filter->type == EqFilterType::kLowCut)
		return (min + 0.05f) < value;
	return true;
}

bool EQComponent::getFilterResponse (float* values, int32_t index, int32_t count)
{
	if (!isFilterInEffect (index))
		return false;
	// The index needs no further test, as isFilterInEffect refuses one that is out of range.
	const Filter& filter = filters[size_t (index)];
	const EqBandSpec spec {filter.type, filterDefaults.q, numberOf (filter.freq), filterDefaults.gain};
	computeResponse (values, count, spec, displayRange.minFreq, displayRange.maxFreq);
	return true;
}

// Changes -----------------------------------------------------------------------

tresult EQComponent::paramChanged (IParameter* param)
{
	if (param && param->getTag () == kCurrentBandTag)
	{
		// Handled completely here and not passed to the base class.
		selectBand (int32_t (integerOf (param)));
		return kResultOk;
	}
	return RemoteComponent::paramChanged (param);
}

void EQComponent::paramEdit (IParameter* param, bool begin)
{
	RemoteComponent::paramEdit (param, begin);
	if (!begin)
	{
		// The end of an edit clears the selection, whichever parameter was edited.
		selectBand (-1);
		return;
	}
	// The loop does not stop at a match, so a parameter shared by several bands leaves the last of
	// them selected.
	for (size_t i = 0; i < bands.size (); i++)
		if (bands[i].holds (param))
			selectBand (int32_t (i));
}

void EQComponent::notify (ISubject* subject, IMessage& message)
{
	// Without a display nobody needs the signals, so the search is saved.
	if (displayCount < 1 || message.getID () != "changed")
		return;
	IParameter* param = paramOf (subject);
	if (param == nullptr)
		return;
	// The on/off state concerns all curves, so this signal carries no index.
	if (param == eqOn)
	{
		signalNow (DisplaySignals::kEqCurrentChanged);
		return;
	}
	const int32_t band = findBandOfParameter (param);
	if (band >= 0)
		signalNow (DisplaySignals::kEqBandChanged, band);
	// Checked even after a band was found, since one parameter may serve both. Only the first
	// matching filter is signalled.
	for (size_t i = 0; i < filters.size (); i++)
		if (filters[i].freq.get () == param || filters[i].active.get () == param)
		{
			signalNow (DisplaySignals::kFilterChanged, int32_t (i));
			break;
		}
}

void EQComponent::signalNow (const CString& id)
{
	// The message lives on the stack, so receivers must not keep a pointer to it.
	Message message (id);
	signal (message);
}

void EQComponent::signalNow (const CString& id, int32_t argument)
{
	Message message (id, Variant (argument));
	signal (message);
}

bool EQComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "spectrumSupported")
	{
		// Returning true marks the property as known; the 0 is the answer itself.
		value = Variant (int32_t (0));
		return true;
	}
	return RemoteComponent::getProperty (value, name);
}

IUnknown* EQComponent::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	// The name has to match exactly, and any other name yields no view. The two numbers go to
	// StyleFlags in the order common, custom.
	static constexpr struct
	{
		const char* name;
		uint32_t common;
		uint32_t custom;
	} kViews[] = {{"CurveDisplay", 16, 0},
	              {"CurveDisplayTransparent", 24, 0},
	              {"CurveMicroDisplay", 16, 2},
	              {"CurveSelectDisplay", 16, 10}};
	for (const auto& view : kViews)
		if (name == view.name)
		{
			auto* display =
				new ParamEqCurveDisplay (bounds, static_cast<IEqBands*> (this), StyleFlags {view.common, view.custom});
			return display->getView ();
		}
	return nullptr;
}
