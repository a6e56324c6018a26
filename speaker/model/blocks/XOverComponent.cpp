/*
 * Describes a crossover block as a set of bands, each with a type, a frequency and an active
 * parameter. loadDefinition resolves these parameters and builds, for each band, a table from type
 * value to filter code. getBandResponse then reads the current values, looks up the code and
 * computes the magnitudes over the display range. Nothing computed is cached, so on a parameter
 * change notify only has to signal curveChanged for observers to ask again.
 */
#include "speaker/blocks/XOverComponent.h"

#include "speaker/blocks/CrossoverFilter.h"

#include "app/ExtensionTable.h"
#include "core/object/Message.h"
#include "params/IParameter.h"
#include "storage/Attribute.h"
#include "storage/AttributeQueue.h"

#include <cmath>
#include <string>

DEFINE_CLASS (XOverComponent, RemoteComponent, "XOverComponent");

const CString XOverComponent::kCurveChanged ("curveChanged");

namespace {

const CString kChanged ("changed");

// The component builder makes the blocks a template names by "classname"
// through the extension table.
IUnknown* createXOverComponent (const CString&, IUnknown*, int32_t)
{
	return (new XOverComponent)->asUnknown ();
}
const bool registered = (ExtensionTable::instance ().add ("XOverComponent", createXOverComponent), true);

/** An integer value as is, a floating one converted, anything else 0. */
float floatOf (const Variant& value)
{
	if (value.isInt ())
		return float (value.asInt ());
	if (value.isFloat ())
		return float (value.asFloat ());
	return 0.f;
}

/** An integer value as is, a floating one truncated toward zero, anything
    else 0; held to 32 bits. */
int64_t intOf (const Variant& value)
{
	if (value.isInt ())
		return value.asInt ();
	if (value.isFloat ())
	{
		const double v = value.asFloat ();
		// The limits are applied before the cast, because converting a double outside the
		// integer's range is undefined. So 3.9 gives 3, 1e12 gives 2147483647, and NaN or infinity
		// gives 0.
		return std::isfinite (v) ? int64_t (std::fmax (std::fmin (std::trunc (v), 2147483647.), -2147483648.)) : 0;
	}
	return 0;
}

// A missing key leaves the field at its present value, so a definition may override just part of
// the range.
void readRangeField (float& field, const Attributes& list, const char* key)
{
	Variant value;
	if (list.getAttribute (value, key))
		field = floatOf (value);
}

} // namespace

XOverComponent::XOverComponent (const String& name)
: RemoteComponent (name)
{}

tresult XOverComponent::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RemoteComponent, IXOverBands> (this, iid, object);
}

tresult XOverComponent::initialize (IUnknown* context)
{
	getParams ().setNotifyController (true);
	return RemoteComponent::initialize (context);
}

// Does not check which parameter changed: every "changed" message is taken to affect the curve.
// Other messages are dropped here.
void XOverComponent::notify (ISubject* subject, IMessage& message)
{
	if (messageIdEquals (message, kChanged))
	{
		Message changed (kCurveChanged);
		signal (changed);
	}
}

// Definition ---------------------------------------------------------------------------------

void XOverComponent::loadDefinition (const Attributes& attributes)
{
	Variant value;
	if (attributes.getAttribute (value, "displayRange"))
		if (Attributes* list = unknownCast<Attributes> (value.getObject ()))
		{
			readRangeField (range.minFreq, *list, "minFreq");
			readRangeField (range.maxFreq, *list, "maxFreq");
			readRangeField (range.minLevel, *list, "minLevel");
			readRangeField (range.maxLevel, *list, "maxLevel");
		}

	AttributeQueue* queue = attributes.getQueue ("bands");
	if (!queue)
		return;
	// Counts the bands filled, while i counts queue items. A queue of set, text, set fills bands 0
	// and 1.
	int32_t index = 0;
	for (int32_t i = 0, n = queue->count (); i < n; i++)
	{
		Attribute* item = queue->getItem (i);
		Attributes* band = item ? unknownCast<Attributes> (item->getValue ().getObject ()) : nullptr;
		if (!band)
			continue; // items that are not attribute sets use up no band
		// Sets beyond the last band are ignored.
		if (index >= kBandCount)
			break;
		readBand (bands[index], index, *band);
		index++;
	}
}

// The band's position decides its direction: kHighPassBand gets high-pass codes, any other index
// low-pass codes.
void XOverComponent::readBand (Band& band, int32_t index, const Attributes& item)
{
	// A missing key, a value without text and an empty path all give null, which the band getters
	// accept.
	auto lookup = [&] (const char* key) -> IParameter* {
		Variant value;
		String path;
		if (!item.getAttribute (value, key) || !value.toString (path) || path.isEmpty ())
			return nullptr;
		return findParameterByPath (path);
	};
	band.type = lookup ("type");
	band.frequency = lookup ("freq");
	band.active = lookup ("active");
	// Without a type parameter the code table stays empty, and getBandType reports 0.
	if (!band.type)
		return;

	// A huge maximum from a broken description would walk for ever: values
	// past the table's limit get no code, as a code the table cannot take.
	const int64_t max = intOf (band.type->getMax ());
	const char* direction = index == kHighPassBand ? "HighPass" : "LowPass";
	// The maximum is inclusive: a maximum of 3 gives four codes. Counting starts at 0 so that a
	// code's place in the table equals the parameter value it belongs to.
	for (int64_t k = 0; k <= max && k < kMaxTypeCodes; k++)
	{
		String text;
		// The parameter itself supplies the text for value k. With the direction appended, a text
		// "Bessel" is parsed as "BesselHighPass" or "BesselLowPass", so the codes depend on the
		// wording of the parameter's values.
		band.type->toString (text, Variant (k));
		std::string ascii (MutableCString (text).str ());
		ascii += direction;
		band.typeCodes.push_back (parseFilterType (ascii));
	}
}

// Bands --------------------------------------------------------------------------------------

const XOverComponent::Band* XOverComponent::getBand (int32_t band) const
{
	return band >= 0 && band < kBandCount ? &bands[band] : nullptr;
}

float XOverComponent::getBandFrequency (int32_t band)
{
	const Band* b = getBand (band);
	return b && b->frequency ? floatOf (b->frequency->getValue ()) : 0.f;
}

int32_t XOverComponent::getBandType (int32_t band)
{
	const Band* b = getBand (band);
	if (!b || b->typeCodes.empty ())
		return 0;
	const int64_t v = b->type ? intOf (b->type->getValue ()) : 0;
	// A value below zero or past the end of the table gives 0, the same answer as for a band
	// without types.
	return v >= 0 && v < int64_t (b->typeCodes.size ()) ? b->typeCodes[size_t (v)] : 0;
}

bool XOverComponent::isBandActive (int32_t band)
{
	const Band* b = getBand (band);
	// A band without an active parameter counts as inactive.
	return b && b->active && intOf (b->active->getValue ()) != 0;
}

// Returning true means that the band exists, not that out was filled. A caller that needs to know
// must mark the buffer first, as XOverDisplay does.
bool XOverComponent::getBandResponse (float* out, uint32_t band, int32_t count)
{
	if (band >= uint32_t (kBandCount))
		return false;
	CrossoverFilter filter;
	filter.setTypeAndFrequency (getBandType (int32_t (band)), getBandFrequency (int32_t (band)));
	filter.getMagnitudeResponse (out, count, true, range.minFreq, range.maxFreq);
	return true;
}
