#pragma once
// Results of interface operations, with the values of COM's HRESULT codes.

#include <cstdint>

using tresult = int32_t;

enum : tresult
{
	kResultOk = 0,
	kResultTrue = 0,
	kResultFalse = 1,
	kNotImplemented = static_cast<tresult> (0x80004001),
	kNoInterface = static_cast<tresult> (0x80004002),
	kResultAborted = static_cast<tresult> (0x80004004),
	kResultFailed = static_cast<tresult> (0x80004005),
	kClassNotRegistered = static_cast<tresult> (0x80040154),
	kInvalidArgument = static_cast<tresult> (0x80070057),
	kUnexpected = static_cast<tresult> (0x8000FFFF)
};
