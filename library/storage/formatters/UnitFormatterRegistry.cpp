#include "storage/UnitFormatter.h"

#include "core/portable/Vector.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr size_t kMaxPiece = 31;

struct Registry
{
	Core::Vector<UnitFormatter*> lookup {5};
	// Composites made here; deleted at exit. Formatters added from outside stay their owners'.
	Core::Vector<UnitFormatter*> owned {5};
	/** The first formatter of each name in the lookup order. */
	std::unordered_map<std::string, UnitFormatter*> byName;

	~Registry ()
	{
		for (UnitFormatter* formatter : owned)
			delete formatter;
	}

	static const char* nameOf (const UnitFormatter* formatter)
	{
		return formatter->getName () ? formatter->getName () : "";
	}

	void enter (UnitFormatter* formatter)
	{
		lookup.add (formatter);
		byName.emplace (nameOf (formatter), formatter); // an earlier one keeps the name
	}

	void reindex ()
	{
		byName.clear ();
		for (UnitFormatter* formatter : lookup)
			byName.emplace (nameOf (formatter), formatter);
	}

	UnitFormatter* find (const char* name) const
	{
		if (*name == 0)
			return nullptr;
		auto found = byName.find (name);
		return found == byName.end () ? nullptr : found->second;
	}
};

Registry& registry ()
{
	static Registry instance;
	return instance;
}

// The built-in formatters enter the registry while the program loads.
const bool builtInsRegistered = [] {
	UnitFormatterRegistry::add (&UnitFormatterRegistry::getIntFormatter ());
	UnitFormatterRegistry::add (&UnitFormatterRegistry::getFloatFormatter ());
	UnitFormatterRegistry::add (&UnitFormatterRegistry::getPercentFormatter (0));
	UnitFormatterRegistry::add (&UnitFormatterRegistry::getPercentFormatter (1));
	UnitFormatterRegistry::add (&UnitFormatterRegistry::getPercentFormatter (2));
	return true;
}();

} // namespace

void UnitFormatterRegistry::add (UnitFormatter* formatter)
{
	if (formatter)
		registry ().enter (formatter);
}

UnitFormatter* UnitFormatterRegistry::createFormatter (const char* name)
{
	return createFormatter (name, nullptr);
}

UnitFormatter* UnitFormatterRegistry::createFormatter (const char* name, std::unique_ptr<UnitFormatter>* unkept)
{
	if (name == nullptr)
		name = "";
	Registry& r = registry ();
	// A composite made before is found by its whole name, so a name asked
	// again never makes a second formatter.
	if (UnitFormatter* found = r.find (name))
		return found;
	const char* slash = std::strchr (name, '/');
	if (slash == nullptr)
		return nullptr;
	std::string baseName (name, std::min<size_t> (size_t (slash - name), kMaxPiece));
	UnitFormatter* base = r.find (baseName.c_str ());
	if (base == nullptr)
		return nullptr;

	// The labels: pieces between runs of "/", empty ones skipped; "~" stands for no label.
	std::string labels[2];
	int pieces = 0;
	const char* p = slash;
	while (*p && pieces < 2)
	{
		while (*p == '/')
			p++;
		if (*p == 0)
			break;
		const char* start = p;
		while (*p && *p != '/')
			p++;
		std::string piece (start, size_t (p - start));
		if (piece != "~")
			labels[pieces] = piece.substr (0, kMaxPiece);
		pieces++;
	}

	auto composite = std::make_unique<RangeLabelFormatter> (name, *base, labels[0].c_str (), labels[1].c_str ());
	// Names come from devices: only so many are kept, the others are made
	// for the caller alone.
	if (r.owned.count () < kMaxKeptComposites)
	{
		r.enter (composite.get ());
		r.owned.add (composite.get ());
		return composite.release ();
	}
	if (unkept == nullptr)
		return nullptr;
	*unkept = std::move (composite);
	return unkept->get ();
}

void UnitFormatterRegistry::reorder (const char* const* names)
{
	if (names == nullptr)
		return;
	Core::Vector<UnitFormatter*>& lookup = registry ().lookup;
	for (int32_t i = 0; names[i]; i++)
	{
		UnitFormatter* f = createFormatter (names[i]);
		UnitFormatter* g = i < lookup.count () ? lookup.at (i) : nullptr;
		if (f == nullptr || g == nullptr || f == g)
			continue;
		int32_t fIndex = -1;
		int32_t gIndex = -1;
		for (int32_t k = 0; k < lookup.count (); k++)
		{
			if (fIndex < 0 && lookup.at (k) == f)
				fIndex = k;
			if (gIndex < 0 && lookup.at (k) == g)
				gIndex = k;
		}
		if (fIndex >= 0 && gIndex >= 0 && fIndex != gIndex)
		{
			lookup.begin ()[fIndex] = g;
			lookup.begin ()[gIndex] = f;
			// The first of equal names may be another one now.
			registry ().reindex ();
		}
	}
}

UnitFormatter& UnitFormatterRegistry::getIntFormatter ()
{
	static IntUnitFormatter formatter ("int");
	return formatter;
}

UnitFormatter& UnitFormatterRegistry::getFloatFormatter ()
{
	static FloatUnitFormatter formatter ("float");
	return formatter;
}

UnitFormatter& UnitFormatterRegistry::getPercentFormatter (int32_t decimals)
{
	static PercentUnitFormatter percent0 ("percent", 0);
	static PercentUnitFormatter percent1 ("percent.1", 1);
	static PercentUnitFormatter percent2 ("percent.2", 2);
	return decimals == 1 ? percent1 : (decimals == 2 ? percent2 : percent0);
}
