#pragma once
// An object that records its destruction, for ownership tests.

#include "core/object/Object.h"

#include <string>
#include <vector>

namespace TestSupport {

class ProbeObject: public Object
{
public:
	explicit ProbeObject (std::vector<std::string>* log = nullptr, std::string name = {})
	: log (log),
	  name (std::move (name))
	{}
	~ProbeObject () override
	{
		if (log)
			log->push_back (name);
	}

private:
	std::vector<std::string>* log;
	std::string name;
};

} // namespace TestSupport
