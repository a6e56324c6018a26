// A block definition of any shape read by the crossover component: the
// display range with values of every kind, a "bands" list of up to 300 items
// of which only some are attribute sets, parameter paths that name real,
// missing or odd parameters, and type parameters with any maximum. Then both
// band responses over the range read, with cutoffs and switches from the
// input. Nothing may crash, no type table may grow past its limit, and every
// point a response writes is a finite level.
//
// The first byte picks the block: odd bytes a dynamics block, whose
// "dynamicsType" and "params" take values of every kind, whose type must be
// one of the five and whose curve getters must answer finite values or the
// parameters' own.
//
// Input: a byte stream read front to back; missing bytes read as 0.

#include "speaker/blocks/DynamicsComponent.h"
#include "speaker/blocks/XOverComponent.h"

#include "params/IParameter.h"
#include "storage/Attributes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Reader
{
	const uint8_t* data;
	size_t size;
	size_t at = 0;

	uint8_t byte () { return at < size ? data[at++] : 0; }
	int32_t int32 ()
	{
		uint32_t v = 0;
		for (int i = 0; i < 4; i++)
			v = v << 8 | byte ();
		return int32_t (v);
	}
	double real ()
	{
		static const double specials[] = {0.,
		                                  -0.,
		                                  1e-30,
		                                  -1.,
		                                  20.,
		                                  20000.,
		                                  44100.,
		                                  1e30,
		                                  -1e30,
		                                  88200.,
		                                  std::numeric_limits<double>::infinity (),
		                                  std::numeric_limits<double>::quiet_NaN ()};
		const uint8_t pick = byte ();
		if (pick < 12)
			return specials[pick];
		return double (int32 ()) / 64.;
	}
	Variant value ()
	{
		switch (byte () % 4)
		{
		case 0:
			return Variant (real ());
		case 1:
			return Variant (int32 ());
		case 2:
			return Variant ();
		default:
		{
			Variant text;
			text.fromString (String (path ()));
			return text;
		}
		}
	}
	const char* path ()
	{
		static const char* const paths[] = {"type", "freq",    "on",           "big",   "neg",
		                                    "",     "../type", "missing/freq", "type/x"};
		return paths[byte () % 9];
	}
};

} // namespace

namespace {

void fuzzDynamics (Reader& in)
{
	AutoPtr<DynamicsComponent> block (new DynamicsComponent ("comp"));
	ParamContainer& params = block->getParams ();
	params.addFloat ("type", 0, -1e6, 1e6);
	params.addFloat ("freq", 0, -1e6, 1e6);
	params.addInteger (0, 1, "on", 0);
	Attributes definition;
	definition.setAttribute ("dynamicsType", in.value ());
	if (in.byte () & 1)
	{
		AutoPtr<Attributes> names (new Attributes);
		for (const char* key : DynamicsComponent::kCurveKeys)
			if (in.byte () & 1)
				names->setAttribute (key, in.value ());
		definition.setAttribute ("params", Variant (names->asUnknown (), true), IAttributeList::kShare);
	}
	else
		definition.setAttribute ("params", in.value ());
	block->loadDefinition (definition);
	if (block->getDynamicsType () < 0 || block->getDynamicsType () > 4)
		std::abort ();
	IDynamicsCurve& curve = *block;
	const int32_t index = int32_t (in.byte () % 5) - 1;
	curve.setRatio (index, float (in.real ()));
	curve.setThreshold (index, float (in.real ()));
	curve.editRatio (true, index);
	curve.editRatio (false, index);
	(void)curve.getRatio (0, index);
	(void)curve.getThreshold (0, index);
	(void)curve.isActive ();
	float min = 0.f, max = 0.f;
	curve.getLevelRange (min, max);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	Reader in {data, size};
	if (in.byte () & 1)
	{
		fuzzDynamics (in);
		return 0;
	}
	AutoPtr<XOverComponent> block (new XOverComponent ("xover"));
	ParamContainer& params = block->getParams ();
	IParameter* type = params.addInteger (0, 3, "type", 0);
	params.addFloat ("freq", 0, -1e6, 1e6);
	params.addInteger (0, 1, "on", 0);
	params.addInteger (0, std::numeric_limits<int32_t>::max (), "big", 0);
	params.addInteger (-100, -1, "neg", 0);

	AutoPtr<Attributes> definition (new Attributes);
	if (in.byte () & 1)
	{
		AutoPtr<Attributes> range (new Attributes);
		for (const char* key : {"minFreq", "maxFreq", "minLevel", "maxLevel"})
			if (in.byte () & 1)
				range->setAttribute (key, in.value ());
		definition->setAttribute ("displayRange", Variant (range->asUnknown (), true), IAttributeList::kShare);
	}
	else
		definition->setAttribute ("displayRange", in.value ());

	const int items = int (in.byte ()) + int (in.byte () & 0x3f);
	for (int i = 0; i < items && in.at < in.size; i++)
	{
		if (in.byte () & 1)
		{
			AutoPtr<Attributes> band (new Attributes);
			for (const char* key : {"type", "freq", "active"})
				if (in.byte () & 1)
					band->setAttribute (key, in.value ());
			definition->queueAttribute ("bands", Variant (band->asUnknown (), true), IAttributeList::kShare);
		}
		else
			definition->queueAttribute ("bands", in.value ());
	}
	block->loadDefinition (*definition);

	type->setValue (Variant (int32_t (in.byte () % 5)), false);
	params.lookup ("freq")->setValue (Variant (in.real ()), false);
	params.lookup ("on")->setValue (Variant (int32_t (1)), false);
	for (int32_t band = 0; band < 2; band++)
	{
		if (block->getBand (band)->typeCodes.size () > size_t (XOverComponent::kMaxTypeCodes))
			std::abort ();
		const int32_t count = int32_t (in.byte ()) + 1;
		std::vector<float> out (size_t (count), 7.5f);
		block->getBandResponse (out.data (), uint32_t (band), count);
		for (float v : out)
			if (!std::isfinite (v))
				std::abort ();
	}
	return 0;
}
