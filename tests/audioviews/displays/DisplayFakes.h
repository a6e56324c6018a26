/*
 * Stands in for the dynamics and EQ components, so that a test can set the state a display reads
 * and afterwards check what it wrote. Edit and set calls go into a public list of Call records,
 * which named filters for comparison with expected ones. A write to FakeDynamics is just logged,
 * so its getters keep returning the fields the test set, while FakeEq also stores band values, so
 * that a later read sees them. FakeEq computes its band curves with peakingDb at the frequencies
 * columnFreq gives, unless the test asks for a fixed value.
 */
#pragma once
// Recording fakes of the block components behind the curve displays and a
// plain biquad model of a peaking band for the EQ responses.

#include "audioviews/displays/DisplayEvents.h"
#include "audioviews/displays/IDynamicsCurve.h"
#include "audioviews/displays/IEqBands.h"
#include "audioviews/displays/ParamDisplay.h"

#include "core/object/Object.h"
#include "platform/gui/GraphicsRecordingPort.h"

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace DisplayTests {

/** One call of a fake: its name and its numeric arguments. */
struct Call
{
	std::string name;
	std::vector<double> args;

	// Compares the doubles exactly. A float argument is widened when logged, so an expected 0.1
	// has to be written 0.1f, while 0.5 matches either way.
	bool operator== (const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Call's namespace; a
// failed comparison then prints setRatio(2, 4) instead of raw bytes.
inline void PrintTo (const Call& call, std::ostream* stream)
{
	*stream << call.name << "(";
	for (size_t i = 0; i < call.args.size (); i++)
		*stream << (i ? ", " : "") << call.args[i];
	*stream << ")";
}

/** The calls of a fake with the given name. */
inline std::vector<Call> named (const std::vector<Call>& calls, const std::string& name)
{
	std::vector<Call> found;
	for (const Call& call : calls)
		if (call.name == name)
			found.push_back (call);
	return found;
}

class FakeDynamics: public Object,
					public IDynamicsCurve,
					public IDisplaySource
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IDynamicsCurve, IDisplaySource> (this, iid, object);
	}
	// Forwarding to Object keeps one reference count, whichever interface the call comes through.
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	float rangeMin = -60.f, rangeMax = 0.f;
	float gain = 0.f, ratio = 4.f, lowRatio = 0.5f, threshold = -20.f, kneeDb = 0.f, level = -1000.f;
	int32_t type = kCompressor;
	bool active = true;
	// Attachments less detachments, so 0 again once both are balanced.
	int32_t displays = 0;
	std::vector<Call> calls;

	void editGain (bool begin) override { note ("editGain", {double (begin)}); }
	void editRatio (bool begin, int32_t index) override { note ("editRatio", {double (begin), double (index)}); }
	void editThreshold (bool begin, int32_t index) override
	{
		note ("editThreshold", {double (begin), double (index)});
	}
	void editKnee (bool begin) override { note ("editKnee", {double (begin)}); }
	void setGain (float value) override { note ("setGain", {value}); }
	void setRatio (int32_t index, float value) override { note ("setRatio", {double (index), value}); }
	void setThreshold (int32_t index, float value) override { note ("setThreshold", {double (index), value}); }
	void setKnee (float value) override { note ("setKnee", {value}); }
	float getGain (int32_t) override { return gain; }
	// Index 2 reads ratio and any other index lowRatio; a test that should not depend on the index
	// sets both fields alike.
	float getRatio (int32_t, int32_t index) override { return index == 2 ? ratio : lowRatio; }
	float getThreshold (int32_t, int32_t) override { return threshold; }
	float getKnee (int32_t) override { return kneeDb; }
	bool isActive () override { return active; }
	int32_t getDynamicsType () override { return type; }
	float getRangeLimit () override { return level; }
	bool usesAlternateHandle () override { return false; }
	bool showsExtraHandle () override { return false; }
	void getLevelRange (float& min, float& max) override
	{
		min = rangeMin;
		max = rangeMax;
	}
	// The pointer is ignored rather than retained, so the fake holds no reference back to its
	// display.
	void attachDisplay (IUnknown*) override { displays++, note ("attachDisplay", {}); }
	void detachDisplay (IUnknown*) override { displays--, note ("detachDisplay", {}); }

private:
	void note (const char* name, std::vector<double> args) { calls.push_back ({name, std::move (args)}); }
};

/** The magnitude in dB of a peaking band (Audio EQ Cookbook) at a frequency. */
inline double peakingDb (double freq, double centre, double gainDb, double q, double rate = 48000.)
{
	// The gain is divided by 40, not 20, because a enters twice: it multiplies in the numerator
	// and divides in the denominator. At the centre the quotient is a * a, so 6 dB gives a = 1.41
	// and a factor of about 2. The divisor needs a q other than 0.
	const double a = std::pow (10., gainDb / 40.), w0 = 2 * M_PI * centre / rate, alpha = std::sin (w0) / (2 * q);
	const double b0 = 1 + alpha * a, b1 = -2 * std::cos (w0), b2 = 1 - alpha * a;
	const double a0 = 1 + alpha / a, a1 = -2 * std::cos (w0), a2 = 1 - alpha / a;
	// A delay of one sample on the unit circle, hence the negative angle and the rising powers of
	// z below.
	const std::complex<double> z = std::polar (1., -2 * M_PI * freq / rate);
	return 20 * std::log10 (std::abs ((b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)));
}

class FakeEq: public Object,
			  public IEqBands,
			  public IDisplaySource
{
public:
	struct Band
	{
		float freq = 1000.f, gain = 0.f, q = 0.7f;
		bool active = true;
	};

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IEqBands, IDisplaySource> (this, iid, object);
	}
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	EqDisplayRange range;
	std::vector<Band> bands;
	int32_t filterCount = 0;
	/** What the counts report; -1 follows the arrays. */
	int32_t reportedBands = -1;
	// Two separate values: selectBand changes selected, while current stays as the test set it.
	int32_t selected = -1, current = -1;
	/** selectBand leaves the selected band as it is, when set. */
	bool keepsSelected = false;
	bool off = false;
	/** Filled into every response instead of the model, when set. */
	bool fixedResponse = false;
	float fixedValue = 0.f;
	/** Every filter's response otherwise. */
	float filterValue = -1.f;
	int32_t displays = 0;
	std::vector<Call> calls;

	/** The frequency of a pixel column over the display range. */
	double columnFreq (int32_t column, int32_t count) const
	{
		// Equal steps in pitch, so minFreq must be above 0. From 20 to 20000 Hz over 300 columns,
		// column 100 is 200 Hz; the last column, 299, lies one step short of maxFreq.
		return range.minFreq * std::pow (double (range.maxFreq) / range.minFreq, double (column) / count);
	}

	// A forced count may exceed the array; the band getters then answer 0 or false for the surplus
	// bands.
	int32_t getBandCount () override { return reportedBands >= 0 ? reportedBands : int32_t (bands.size ()); }
	int32_t getBandType (int32_t) override { return 0; }
	float getBandFrequency (int32_t band) override { return valid (band) ? bands[size_t (band)].freq : 0.f; }
	float getBandQ (int32_t band) override { return valid (band) ? bands[size_t (band)].q : 0.f; }
	float getBandGain (int32_t band) override { return valid (band) ? bands[size_t (band)].gain : 0.f; }
	bool isBandActive (int32_t band) override { return valid (band) && bands[size_t (band)].active; }
	int32_t getSelectedBand () override { return selected; }
	int32_t getCurrentBandValue () override { return current; }
	bool getBandResponse (float* values, int32_t band, int32_t count) override
	{
		// On failure the caller's buffer is left untouched.
		if (!valid (band))
			return false;
		const Band& b = bands[size_t (band)];
		for (int32_t i = 0; i < count; i++)
			values[i] = fixedResponse ? fixedValue : float (peakingDb (columnFreq (i, count), b.freq, b.gain, b.q));
		return true;
	}
	void setBandType (int32_t band, int32_t type) override { note ("setBandType", {double (band), double (type)}); }
	void setBandFrequency (int32_t band, float value) override
	{
		// Logged before the index is checked, so a write to a band that does not exist still shows
		// in calls although nothing is stored.
		note ("setBandFrequency", {double (band), value});
		if (valid (band))
			bands[size_t (band)].freq = value;
	}
	void setBandQ (int32_t band, float value) override
	{
		note ("setBandQ", {double (band), value});
		if (valid (band))
			bands[size_t (band)].q = value;
	}
	void setBandGain (int32_t band, float value) override
	{
		note ("setBandGain", {double (band), value});
		if (valid (band))
			bands[size_t (band)].gain = value;
	}
	void setBandActive (int32_t band, bool state) override
	{
		note ("setBandActive", {double (band), double (state)});
		if (valid (band))
			bands[size_t (band)].active = state;
	}
	void editBand (int32_t band, bool begin) override { note ("editBand", {double (band), double (begin)}); }
	void onBandActivated (int32_t band, bool state) override
	{
		note ("onBandActivated", {double (band), double (state)});
	}
	void selectBand (int32_t band) override
	{
		note ("selectBand", {double (band)});
		if (!keepsSelected)
			selected = band;
	}
	int32_t getFilterCount () override { return filterCount; }
	bool getFilterResponse (float* values, int32_t filter, int32_t count) override
	{
		if (filter < 0 || filter >= filterCount)
			return false;
		for (int32_t i = 0; i < count; i++)
			values[i] = fixedResponse ? fixedValue : filterValue;
		return true;
	}
	EqDisplayRange getDisplayRange () override { return range; }
	bool keepsSelection () override { return false; }
	bool isEqOff () override { return off; }
	// Counted but not logged, unlike in FakeDynamics, so attaching adds no entry to a list that a
	// test compares as a whole.
	void attachDisplay (IUnknown*) override { displays++; }
	void detachDisplay (IUnknown*) override { displays--; }

private:
	bool valid (int32_t band) const { return band >= 0 && size_t (band) < bands.size (); }
	void note (const char* name, std::vector<double> args) { calls.push_back ({name, std::move (args)}); }
};

} // namespace DisplayTests
