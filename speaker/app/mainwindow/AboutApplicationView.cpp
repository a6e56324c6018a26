/*
 * Shows the application's title and version in a small dialog with an OK button. The constructor
 * fills the texts from the global application, if there is one, and onAttached fills them again
 * from the view's controller. Both go through show, which may run repeatedly because setText
 * ignores a text that has not changed.
 */
#include "speaker/app/AboutApplicationView.h"

#include "app/Application.h"
#include "core/values/CString.h"
#include "params/IParameter.h"
#include "platform/gui/View.h"
#include "platform/gui/ViewClassTable.h"

DEFINE_CLASS_HIDDEN (AboutApplicationView, DialogView, "AboutApplicationView");

namespace {

/** Enters the view class into the GUI's view class table at load, for the theme's form. */
const bool registered = ViewClasses::registerClass ("AboutApplicationView", AboutApplicationView::kViewClass, [] () {
	auto* made = new AboutApplicationView;
	IView* view = made->getView ();
	// With no view to hand out, nobody could take over the new object, so it is released here.
	if (!view)
		made->release ();
	return view;
});

} // namespace

AboutApplicationView::AboutApplicationView ()
: DialogView (Rect (0, 0, kWidth, kHeight), String ())
{
	name = addText (String (), true);
	version = addText ();
	ok = addButton (String ("OK"), [this] { closeDialog (0); });
	setDefaultButton (ok);
	if (Application* application = Application::getInstance ())
		show (*application);
	relayout ();
}

void AboutApplicationView::show (Application& application)
{
	String title = application.getTitle ();
	getViewBox ().setTitle (String ("About ").append (title));
	setText (name, title);
	// Stays empty when the application has no such parameter; the version line is then blank.
	String text;
	if (IParameter* param = application.findParameter (CString ("appNameAndVersion")))
		param->getString (text);
	setText (version, text);
}

void AboutApplicationView::onAttached (uint64_t payload)
{
	// The application that made the view through its style is its controller.
	if (Application* application = unknownCast<Application> (getViewBox ().getController ()))
		show (*application);
	DialogView::onAttached (payload);
}

void AboutApplicationView::layout (int32_t width, int32_t height)
{
	const int32_t right = width - kMargin;
	// The title line is 30 high and the version starts 36 below its top, which leaves a gap of 6.
	placeText (name, Rect (kMargin * 2, kMargin * 2, right, kMargin * 2 + 30));
	placeText (version, Rect (kMargin * 2, kMargin * 2 + 36, right, kMargin * 2 + 36 + kTextHeight));
	const int32_t bottom = height - kMargin;
	place (ok, Rect (right - kButtonWidth, bottom - kControlHeight, right, bottom));
}
