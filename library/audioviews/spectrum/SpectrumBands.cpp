/*
 * Supplies the tables of band centres and upper edges that a spectrum mode uses. The octave and
 * third tables are written out, the finer two are computed from a base frequency, and forMode
 * picks one by number. Each table is built on the first request and then shared by reference.
 */
#include "audioviews/spectrum/SpectrumBands.h"

#include <cmath>

namespace {

// Centres and edges are parallel arrays: entry k of both describes the same band. A left-out entry
// would still compile and read as 0.
const float kOctaveCentres[SpectrumBands::kOctaveCount] = {31.5f,  63.f,   125.f,  250.f,  500.f,
                                                           1000.f, 2000.f, 4000.f, 8000.f, 16000.f};
const float kOctaveEdges[SpectrumBands::kOctaveCount] = {45.f,   90.f,   180.f,  355.f,   710.f,
                                                         1400.f, 2800.f, 5600.f, 11200.f, 22400.f};

const float kThirdCentres[SpectrumBands::kThirdCount] = {
	20.f,   25.f,   31.5f,  40.f,   50.f,   63.f,    80.f,    100.f,   125.f,  160.f,  200.f,
	250.f,  315.f,  400.f,  500.f,  630.f,  800.f,   1000.f,  1250.f,  1600.f, 2000.f, 2500.f,
	3150.f, 4000.f, 5000.f, 6300.f, 8000.f, 10000.f, 12500.f, 16000.f, 20000.f};
// Every third edge, starting with 45, is also an octave edge, so three of these bands fill one
// octave band. Keep the two lists in step when changing either.
const float kThirdEdges[SpectrumBands::kThirdCount] = {
	22.4f,  28.f,   35.5f,  45.f,   56.f,   71.f,    90.f,    112.f,   140.f,  180.f,  224.f,
	280.f,  355.f,  450.f,  560.f,  710.f,  900.f,   1120.f,  1400.f,  1800.f, 2240.f, 2800.f,
	3550.f, 4500.f, 5600.f, 7100.f, 9000.f, 11200.f, 14000.f, 18000.f, 22400.f};

/** A table of count bands whose centres are base * 2^(k / perOctave), each
    upper edge half a step above, rounded to 1/scale Hz. */
template<int32_t count>
struct GeometricTable
{
	float centres[count];
	float edges[count];
	SpectrumBandTable table;

	GeometricTable (double base, double perOctave, double scale)
	{
		for (int32_t k = 0; k < count; k++)
		{
			// For tenth, band 0 gets centre 23.4 and edge 24.3, and band 10, an octave up, gets
			// centre 46.9.
			centres[k] = float (std::floor (base * std::exp2 (k / perOctave) * scale + 0.5) / scale);
			edges[k] = float (std::floor (base * std::exp2 ((k + 0.5) / perOctave) * scale + 0.5) / scale);
		}
		// Set after the loop, once both arrays are filled.
		table = {count, centres, edges};
	}
};

const SpectrumBandTable kEmpty;

} // namespace

namespace SpectrumBands {

const SpectrumBandTable& octave ()
{
	// A local static is initialised once, on the first call, even when several threads ask at the
	// same time.
	static const SpectrumBandTable table {kOctaveCount, kOctaveCentres, kOctaveEdges};
	return table;
}

const SpectrumBandTable& third ()
{
	static const SpectrumBandTable table {kThirdCount, kThirdCentres, kThirdEdges};
	return table;
}

const SpectrumBandTable& tenth ()
{
	static const GeometricTable<kTenthCount> table (23.4375, 10., 10.);
	return table.table;
}

const SpectrumBandTable& semitone ()
{
	// Band 53 lies at 439.67 Hz.
	static const GeometricTable<kSemitoneCount> table (20.5860438, 12., 100.);
	return table.table;
}

const SpectrumBandTable& forMode (int32_t mode)
{
	switch (mode)
	{
	case 0:
		return octave ();
	case 1:
	// Modes 1 and 4 share the third table.
	case 4:
		return third ();
	case 2:
		return tenth ();
	case 3:
		return semitone ();
	default:
		// An unknown mode gets the shared kEmpty, so callers always receive a valid reference.
		return kEmpty;
	}
}

} // namespace SpectrumBands
