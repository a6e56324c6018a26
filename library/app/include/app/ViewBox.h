#pragma once
// The one global default visual style: the style object of the loaded
// application theme, applied to every view the program creates. Not retained
// here; the theme manager keeps it alive while the theme is loaded.

struct IUnknown;

class ViewBox
{
public:
	static void setDefaultStyle (IUnknown* style);
	static IUnknown* getDefaultStyle ();
};
