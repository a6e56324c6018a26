#include "params/ParamNameChanges.h"
#include "params/ParamList.h"

#include "core/portable/PointerMap.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/** The lists that hold one parameter, once per time each holds it: nearly
    always one, kept in place; any further ones in a vector of their own. */
struct Holders
{
	ParamList* first = nullptr;
	std::unique_ptr<std::vector<ParamList*>> more;
};

/** Every parameter some list holds, by its address: one array, so that the
    hundreds of thousands of parameters of a large venue cost no allocation
    each. Made on first use and kept until the process ends, so that lists
    destroyed during exit still find it. */
PointerMap<IParameter, Holders>& watchers ()
{
	static auto* map = new PointerMap<IParameter, Holders>;
	return *map;
}

} // namespace

namespace ParamNameChanges {

void note (const IParameter* param)
{
	Holders* holders = watchers ().find (param);
	if (holders == nullptr)
		return;
	// A list only marks its names to be looked at again: the holders stay as they are.
	if (holders->first)
		holders->first->entryRenamed ();
	if (holders->more)
		for (ParamList* list : *holders->more)
			list->entryRenamed ();
}

void watch (const IParameter* param, ParamList* list)
{
	if (param == nullptr)
		return;
	Holders& holders = watchers ()[param];
	if (holders.first == nullptr)
		holders.first = list;
	else
	{
		if (!holders.more)
			holders.more = std::make_unique<std::vector<ParamList*>> ();
		holders.more->push_back (list);
	}
}

void unwatch (const IParameter* param, ParamList* list)
{
	Holders* holders = watchers ().find (param);
	if (holders == nullptr)
		return;
	std::vector<ParamList*>* more = holders->more.get ();
	if (holders->first == list)
	{
		holders->first = nullptr;
		if (more && !more->empty ())
		{
			holders->first = more->back ();
			more->pop_back ();
		}
	}
	else if (more)
	{
		auto found = std::find (more->begin (), more->end (), list);
		if (found != more->end ())
			more->erase (found);
	}
	if (holders->first == nullptr)
		watchers ().erase (param);
}

} // namespace ParamNameChanges
