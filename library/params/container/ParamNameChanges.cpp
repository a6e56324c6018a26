#include "params/ParamNameChanges.h"
#include "params/ParamList.h"

#include <unordered_map>

namespace {

using Watchers = std::unordered_multimap<const IParameter*, ParamList*>;

/** Each entry of each list, once per time the list holds it. Made on first
    use and kept until the process ends, so that lists destroyed during exit
    still find it. */
Watchers& watchers ()
{
	static Watchers* map = new Watchers;
	return *map;
}

} // namespace

namespace ParamNameChanges {

void note (const IParameter* param)
{
	Watchers& map = watchers ();
	if (map.empty ())
		return;
	auto [first, last] = map.equal_range (param);
	for (auto it = first; it != last; ++it)
		it->second->entryRenamed ();
}

void watch (const IParameter* param, ParamList* list)
{
	if (param)
		watchers ().emplace (param, list);
}

void unwatch (const IParameter* param, ParamList* list)
{
	Watchers& map = watchers ();
	auto [first, last] = map.equal_range (param);
	for (auto it = first; it != last; ++it)
		if (it->second == list)
		{
			map.erase (it);
			return;
		}
}

} // namespace ParamNameChanges
