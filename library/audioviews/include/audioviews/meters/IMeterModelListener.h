#pragma once
// Told by a meter model about changes, synchronously, on the main thread.

#include "core/portable/IUnknown.h"

#include <cstdint>

struct IMeterModelListener
{
	enum Reason : int32_t
	{
		kValuesChanged = 0, ///< meter or loudness values
		kChannelCountChanged = 1,
		kThresholdsChanged = 2,
		kEnabledChanged = 3
	};

	virtual void meterModelChanged (int32_t reason) = 0;

protected:
	~IMeterModelListener () = default;
};
