#pragma once
// The visual style a view of the speaker application draws with: its own
// style when one was set, else its theme. Not retained; null when none.

#include "app/ViewBox.h"

namespace ViewStyle {

inline IUnknown* of (const ViewBox& box)
{
	if (IUnknown* own = box.getObject (ViewBox::kOwnStyle))
		return own;
	return box.getTheme ();
}

} // namespace ViewStyle
