#include "app/ViewBox.h"

namespace {

IUnknown* defaultStyle = nullptr;

} // namespace

void ViewBox::setDefaultStyle (IUnknown* style)
{
	defaultStyle = style;
}

IUnknown* ViewBox::getDefaultStyle ()
{
	return defaultStyle;
}
