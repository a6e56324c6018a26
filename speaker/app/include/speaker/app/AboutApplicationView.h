#pragma once
// The about box, the theme's form "AboutApplication": the program's name,
// its name-and-version text ("appNameAndVersion" of the application) and
// OK, which ends the dialog it runs in. The theme names it by the view
// class "AboutApplicationView"; the application, its controller, tells
// what it shows.

#include "speaker/app/DialogView.h"

class Application;

class AboutApplicationView: public DialogView
{
public:
	DECLARE_CLASS (AboutApplicationView, DialogView)

	static constexpr UID kViewClass {0x51C0E3A2, 0x7D14, 0x4B89, 0x9E, 0x2F, 0x6A, 0x10, 0xC4, 0x88, 0x35, 0xD7};
	static constexpr int32_t kWidth = 440;
	static constexpr int32_t kHeight = 170;

	/** Shows the application when there is one. */
	AboutApplicationView ();

	/** Shows the application's name and its name-and-version text. */
	void show (Application& application);

	void onAttached (uint64_t payload) override;

protected:
	void layout (int32_t width, int32_t height) override;

private:
	size_t name;
	size_t version;
	IView* ok = nullptr;
};
