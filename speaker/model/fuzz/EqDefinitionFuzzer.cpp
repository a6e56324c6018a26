// An EQ block's definition of any bytes (JSON): reading it never crashes,
// every band and filter answers, and no curve holds a NaN, an infinity or a
// level below the floor, whatever the parameters' values.
//
// Input: a JSON text. The driver bounds "numBands" and "numFilters" to 64 so
// that the arrays stay small; the block offers three bands' parameters
// ("eqtype1", "gain1", "q1", "freq1", "on1", …), "eqallon", "hpffreq" and
// "lpffreq", whose values the last input bytes set.

#include "speaker/eq/EQComponent.h"

#include "core/streams/MemoryStreamObject.h"
#include "core/values/Variant.h"
#include "params/IParameter.h"
#include "storage/Attributes.h"
#include "storage/JsonArchive.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t kMaxCount = 64;
constexpr int32_t kPoints = 32;

void bound (Attributes& attributes, const char* key)
{
	Variant value;
	if (!attributes.getAttribute (value, CString (key)) || !value.isNumeric ())
		return;
	const double count = value.asFloat ();
	if (!(count <= double (kMaxCount)) || count < -double (kMaxCount))
		attributes.setAttribute (CString (key), Variant (int64_t (kMaxCount)));
}

void checkCurve (const float* values)
{
	for (int32_t i = 0; i < kPoints; i++)
		if (!std::isfinite (values[i]) || values[i] < -144.f)
			std::abort ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size > 8192)
		return 0;
	AutoPtr<Core::IO::MemoryStreamObject> stream (new Core::IO::MemoryStreamObject);
	stream->write (data, int32_t (size));
	stream->seek (0, 0);
	AutoPtr<Attributes> definition (new Attributes);
	JsonArchive archive (stream);
	if (!archive.readAttributes (CString (), *definition))
		return 0;
	bound (*definition, "numBands");
	bound (*definition, "numFilters");

	AutoPtr<EQComponent> eq (new EQComponent);
	ParamContainer& list = eq->getParams ();
	const uint8_t* tail = size >= 4 ? data + size - 4 : data;
	auto byteAt = [&] (int i) { return size >= 4 ? tail[i] : uint8_t (i * 37); };
	for (int n = 1; n <= 3; n++)
	{
		const std::string i = std::to_string (n);
		list.addInteger (0, 15, CString (("eqtype" + i).c_str ()), 0)
			->setValue (Variant (int32_t (byteAt (0) % 16)), false);
		// Gains far outside any range, frequencies from 0 to past half the sample rate, Q from 0.
		list.addFloat (CString (("gain" + i).c_str ()), 0, -1000., 1000.)
			->setValue (Variant (double (int8_t (byteAt (1))) * 8.), false);
		list.addFloat (CString (("q" + i).c_str ()), 0, 0., 100.)->setValue (Variant (double (byteAt (2)) / 8.), false);
		list.addFloat (CString (("freq" + i).c_str ()), 0, 0., 60000.)
			->setValue (Variant (double (byteAt (3)) * 235.), false);
		list.addInteger (0, 1, CString (("on" + i).c_str ()), 0)->setValue (Variant (int32_t (n & 1)), false);
	}
	list.addInteger (0, 1, "eqallon", 0);
	list.addFloat ("hpffreq", 0, 0., 1000.);
	list.addFloat ("lpffreq", 0, 1000., 60000.)->setValue (Variant (double (byteAt (3)) * 235.), false);

	eq->loadDefinition (*definition);
	eq->initialize (nullptr);
	IEqBands& bands = *eq;
	float values[kPoints];
	const int32_t count = bands.getBandCount ();
	for (int32_t b = -1; b <= count; b++)
	{
		bands.getBandType (b);
		bands.getBandFrequency (b);
		bands.getBandQ (b);
		bands.getBandGain (b);
		bands.isBandActive (b);
		if (bands.getBandResponse (values, b, kPoints))
			checkCurve (values);
		if (eq->getBandResponseInRange (values, b, kPoints, 0.f, 50000.f))
			checkCurve (values);
		bands.selectBand (b);
		bands.setBandType (b, 9);
		bands.setBandGain (b, 3.f);
	}
	for (int32_t f = -1; f <= bands.getFilterCount (); f++)
		if (bands.getFilterResponse (values, f, kPoints))
			checkCurve (values);
	bands.isEqOff ();
	eq->terminate ();
	return 0;
}
