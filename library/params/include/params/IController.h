#pragma once
// The owner of a parameter: told of value changes for which an update was
// asked, and of edit gestures. A component answers it for its parameters.

#include "core/portable/IUnknown.h"

struct IParameter;

struct IController: IUnknown
{
	/** A value of the parameter changed and an update was asked for (with
	    kUpdateBeforeChange also just before the change). */
	virtual tresult paramChanged (IParameter* param) = 0;
	/** An edit gesture on the parameter began (true) or ended (false). */
	virtual void paramEdit (IParameter* param, bool begin) = 0;

	static constexpr UID kIID {0x31971683, 0x812B, 0x4ECE, 0x91, 0xEC, 0x79, 0xFB, 0xBD, 0x1C, 0xEA, 0xF0};

protected:
	~IController () = default;
};
