#pragma once
// The arithmetic of the spectrum displays, apart from any drawing: where a
// frequency and a level lie in the painter's area, the band edges of the band
// displays, the gap and separator rules, the keyboard and segment-column
// geometry and the read-out texts. The spectrum painter keeps its state here;
// every rule is a plain function of these fields, so it can be checked as
// numbers.
//
// Coordinates are local to the painter's area (0, 0 at its top-left, width w
// and height h). R(v) rounds half away from zero.

#include "audioviews/spectrum/SpectrumBands.h"
#include "audioviews/spectrum/SpectrumConfig.h"

#include <cstdint>

class String;

class SpectrumLayout
{
public:
	enum Modes : int32_t
	{
		kNone = -1,
		kOctave = 0,
		kThird = 1,
		kTenth = 2,
		kSemitone = 3,
		kSegments = 4,
		kDense = 5,
		kAverageLine = 6,
		kWaterfall = 7,
		kWaterfallColumns = 8,
		kWaterfallSloped = 9
	};

	static constexpr float kLog2Of1000 = 9.965784f;

	SpectrumLayout ();

	// State ------------------------------------------------------------------
	int32_t width = 0;  ///< w
	int32_t height = 0; ///< h
	int32_t mode = kNone;
	float levelMin = -84.f;
	float levelInverse = -1.f / 84.f; ///< 1 / (levelMin - levelMax), 0 for equal ends
	float levelMax = 0.f;
	float freqMin = 20.f;
	float freqMax = 20000.f;
	float log2Min;
	float log2Max;
	float octaveInverse; ///< 1 / (log2Max - log2Min)
	float sampleRate = 44100.f;
	float slopePerPixel = 0.f;
	float slopeOffset = 0.f;
	float dBPerSegment = 1.f;
	float imageScale = 1.f;
	bool slopePoints = false;
	bool equalWidthAndGap = false;
	int32_t scaledGraphicsThreshold = 500;

	/** Takes the mode, level and frequency ranges and the mode's parameters
	    (what the painter keeps of a configuration). Answers whether the
	    frequency range changed. */
	bool configure (const SpectrumConfig& config);

	// Geometry ---------------------------------------------------------------
	/** v rounded half away from zero, held to about +-2^30 (NaN gives 0). */
	static int32_t round (double v);
	/** v truncated towards zero, held the same way. */
	static int32_t trunc (double v);

	/** X(f): the x of a frequency, held to the frequency range. */
	int32_t frequencyToX (double frequency) const { return frequencyToX (frequency, width); }
	/** The same across another width. */
	int32_t frequencyToX (double frequency, int32_t across) const;
	/** Y(L): levelMax lies at 0, levelMin at h. */
	double levelToY (double level) const;
	/** R(Y(L)) held to 0 .. h - 1. */
	int32_t barY (double level) const;
	/** The frequency under x (logarithmic across the width). */
	double frequencyAt (double x) const;

	/** The table of the mode, and the number of its bands that count values
	    fill (0 for a count of 0 or less). */
	const SpectrumBandTable& getBandTable () const { return SpectrumBands::forMode (mode); }
	int32_t countBands (int32_t count) const;

	/** Keyboard height of the semitone display: clamp(w div 40, 7, 30) when
	    the data has 121 values, else 0. */
	int32_t keyboardHeight (int32_t count) const;
	int32_t keyboardTop (int32_t count) const { return height - keyboardHeight (count); }

	/** Gaps replace separator lines: never in mode 2, always with
	    equalWidthAndGap, else when wider than the threshold. */
	bool usesGaps () const;
	int32_t gap () const { return usesGaps () ? 1 : 0; }
	/** The alpha of the separator lines for n bands. */
	uint8_t separatorAlpha (int32_t bands) const;

	/** The right edges of the first n bands of the band modes 0 to 3. */
	void getBandEdges (int32_t* rightEdges, int32_t n) const;
	/** The right edges of n equal columns of the segment display: min(w,
	    R(i g + (i + 1) bw)) with bw = (w - (n - 1) g) / n. */
	void getColumnEdges (int32_t* rightEdges, int32_t n, int32_t gap) const;
	/** Mode 4: the top row of the lit part of a column for a level; h when
	    nothing is lit. */
	int32_t segmentTop (double level) const;

	// Read-outs ----------------------------------------------------------------
	/** "Freq" and the band under x or the frequency with its note. */
	void appendFrequencyText (String& text, double x) const;
	/** "Level: %.1f dB" of the level at y. */
	void appendLevelText (String& text, double y) const;
	/** "Note: A3" and " 47ct" for a frequency of 13.75 Hz and above. */
	static void appendNoteText (String& text, double frequency);
	/** "Time: -2.00 s" for a second and more, else "Time: -12.3 ms"; seconds
	    count back from now. */
	static void appendTimeText (String& text, double seconds);

	/** Appends a number by a printf format of one double, as in the C locale. */
	static void appendNumber (String& text, const char* format, double value);

	/** The texts of the "SpectrumDisplay" scope. */
	static const String& getFreqText ();
	static const String& getLevelText ();
	static const String& getNoteText ();
	static const String& getTimeText ();
};

/** The rows of one column of the lit-segment display, painted once per
    geometry: an optional half segment at the top, then segments top to
    bottom, each a fill with a separator line along its top edge, then the
    rest of the column below the last one. */
class SegmentColumn
{
public:
	struct Segment
	{
		int32_t top;
		int32_t bottom; ///< exclusive
		bool highlight;
	};

	/** A column of height pixels for the layout's level range and segment size. */
	SegmentColumn (const SpectrumLayout& layout, int32_t height);

	/** The half segment that starts a column of 2 dB segments with an odd top
	    level; false when there is none. */
	bool getHalfSegment (Segment& segment) const;
	/** The next whole segment from the top; false after the last. Segments
	    thinner than a quarter pixel are not kept apart: a column holds at
	    most 4 * height + 2 of them. */
	bool next (Segment& segment);
	/** After the last segment: the rest of the column below it, filled in
	    the colour of the next segment; false when at most one row is left. */
	bool getRest (Segment& segment) const;
	/** The row of the separator line that closes the column: the rest's
	    top, or height - 1 without a rest. */
	int32_t getLastSeparatorRow () const;

	/** Height of one segment in pixels (s). */
	double getSegmentHeight () const { return size; }
	/** The alpha of the separator lines over segments s pixels high. */
	uint8_t getSeparatorAlpha () const { return alphaForSize (size); }
	static uint8_t alphaForSize (double s);

private:
	int32_t height;
	double steps = 0;
	double size = 0;
	int32_t perTen = 0;
	int32_t phase = 0;
	bool odd = false;
	int32_t count = 0;
	int32_t index = 0;
	int32_t start = 0;

	bool isHighlight (int64_t k) const;
};

/** The keys of the piano keyboard along the semitone display: one per band
    from the band at the lower end of the frequency range to the one past its
    upper end. */
class KeyboardLayout
{
public:
	struct Key
	{
		int32_t band;
		bool black;
		/** Filled with the key's gradient. */
		int32_t left;
		int32_t right;
		/** A border line of a white key from borderTop to the bottom, at
		    borderX; none when hasBorder is false. */
		bool hasBorder;
		int32_t borderX;
		int32_t borderTop;
	};

	KeyboardLayout (const SpectrumLayout& layout, int32_t width, int32_t height);

	int32_t getTop () const { return top; }                 ///< T
	int32_t getBlackBottom () const { return blackBottom; } ///< B
	int32_t getFirstBand () const { return first; }
	int32_t getLastBand () const { return last; }
	int32_t countKeys () const { return last - first + 1; }
	Key getKey (int32_t index) const;

private:
	int32_t top;
	int32_t blackBottom;
	int32_t first = 0;
	int32_t last = 0;
	double semitoneWidth;
	int32_t xs[SpectrumBands::kSemitoneCount + 1];
};
