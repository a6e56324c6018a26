#pragma once
// Result codes of the device network framework's operations.

#include <cstdint>

enum ZQResult : int32_t
{
	kZQOk = 0,
	kZQNoSuchId = 100, ///< no endpoint or server has the id
	kZQFailed = 101,   ///< bad argument, refused or failed
	kZQTooLarge = 103, ///< too large, or a table is full
	kZQStartFailed = 1000,
	kZQNotStarted = 1001,
	kZQAlreadyStarted = 1002
};
