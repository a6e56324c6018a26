// The JSON writer's real formatting, one value per iteration (so the time
// shown is the time per value): formatReal beside the standard library's
// to_chars forms it replaces, on the reals of the settings-like and the
// numbers-like documents of the JSON benchmarks, made the same way (printed
// as the documents hold them and read back).

#include "json/RealFormat.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

enum Kind
{
	kSettings,
	kNumbers
};

constexpr size_t kValueCount = 4096; // a power of two, cycled through

double readBack (const char* format, double value)
{
	char number[64];
	std::snprintf (number, sizeof (number), format, value);
	return std::strtod (number, nullptr);
}

/** Gains (n / 7 printed with 17 digits) and equaliser bands (n / 100 printed
    with 6 decimals), one gain to eight bands as in a settings record. */
std::vector<double> makeSettingsValues ()
{
	std::mt19937_64 random (42);
	std::vector<double> values;
	while (values.size () < kValueCount)
	{
		values.push_back (readBack ("%.17g", double (random () % 100000000) / 7.));
		for (int band = 0; band < 8 && values.size () < kValueCount; band++)
			values.push_back (readBack ("%.6f", double (int64_t (random () % 4000) - 2000) / 100.));
	}
	return values;
}

/** Measured values with 4 decimals, 17 digits, or 7 digits and an exponent. */
std::vector<double> makeNumberValues ()
{
	std::mt19937_64 random (43);
	std::vector<double> values;
	while (values.size () < kValueCount)
	{
		double value = double (int64_t (random () % 2000000000) - 1000000000) / double (1 + random () % 100000);
		switch (random () % 3)
		{
		case 0:
			values.push_back (readBack ("%.4f", value));
			break;
		case 1:
			values.push_back (readBack ("%.17g", value));
			break;
		default:
			values.push_back (readBack ("%.6e", value * 1e-12));
			break;
		}
	}
	return values;
}

const std::vector<double>& values (int64_t kind)
{
	static const std::vector<double> settings = makeSettingsValues ();
	static const std::vector<double> numbers = makeNumberValues ();
	return kind == kSettings ? settings : numbers;
}

/** The writer's former path: printf's "%.1f" for whole numbers, else "%.50g". */
int32_t formatWithToChars (double value, char* text)
{
	if (!std::isfinite (value))
	{
		std::memcpy (text, "null", 4);
		return 4;
	}
	std::to_chars_result result;
	if (value == std::floor (value))
		result = std::to_chars (text, text + 400, value, std::chars_format::fixed, 1);
	else
		result = std::to_chars (text, text + 400, value, std::chars_format::general, 50);
	return int32_t (result.ptr - text);
}

template<int32_t (*format) (double, char*)>
void formatValues (benchmark::State& state)
{
	const std::vector<double>& list = values (state.range (0));
	state.SetLabel (state.range (0) == kSettings ? "settings" : "numbers");
	char text[400];
	size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize (format (list[i++ & (kValueCount - 1)], text));
		benchmark::ClobberMemory ();
	}
}

void RealFormatFast (benchmark::State& state)
{
	formatValues<Core::Text::Json::formatReal> (state);
}

void RealFormatToChars (benchmark::State& state)
{
	formatValues<formatWithToChars> (state);
}

} // namespace

BENCHMARK (RealFormatFast)->DenseRange (kSettings, kNumbers);
BENCHMARK (RealFormatToChars)->DenseRange (kSettings, kNumbers);
