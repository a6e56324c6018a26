#pragma once
// An alias whose text tells a skin whether its target is on: "hilite" when
// the target's value read as an integer is not 0, else (and without a
// target) "normal".

#include "params/AliasParam.h"

class HiliteAliasParam: public AliasParam
{
public:
	using AliasParam::AliasParam;

	using AliasParam::toString;
	void getString (String& text) const override;
};
