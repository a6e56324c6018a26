#pragma once
// The ground of the program's dialogs (the Wi-Fi setup, the firmware update,
// the about box): a view of standard controls, which a desktop shows as its
// native widgets, its texts among them (label controls, so that assistive
// technology reads them as it reads the buttons). A dialog places its parts
// in layout () whenever its size changes, so its lists grow with the window;
// a control or text placed at an empty rectangle is hidden.
//
// What the dialog shows is listed by describe (), for the program's window
// description: texts and their places, and each control by name with its
// kind, what it shows and, for lists, each row's cells and place.
//
//     class MyDialog: public DialogView { void layout (int32_t w, int32_t h) override; };
//     DialogRunner ().run (dialog->getView (), 0);

#include "app/UserControl.h"
#include "platform/gui/StandardControl.h"

#include <functional>
#include <string>
#include <vector>

class ListViewItem;
class ListViewModel;
struct IParameter;

class DialogView: public UserControl
{
public:
	DECLARE_CLASS (DialogView, UserControl)

	static constexpr int32_t kMargin = 12;
	static constexpr int32_t kSpacing = 8;
	/** The height of a control's place (as the main window's panels use). */
	static constexpr int32_t kControlHeight = 34;
	static constexpr int32_t kTextHeight = 22;
	static constexpr int32_t kButtonWidth = 96;

	DialogView (const Rect& size, const String& title);

	/** Puts the control's view into the dialog under the name (the view's
	    reference passes on); null adds nothing. The view, no reference added. */
	IView* addControl (IView* view, const char* name);
	/** A push button of the title that runs the action when pushed. */
	IView* addButton (const String& title, std::function<void ()> action);
	/** A text shown at its place (none until placed); its index. */
	size_t addText (const String& text = String (), bool heading = false);
	void setText (size_t index, const String& text);
	const String& getText (size_t index) const;
	/** Moves a text; an empty place hides it. */
	void placeText (size_t index, const Rect& place);
	/** Moves a control's view; an empty place hides it. */
	void place (IView* control, const Rect& place);
	/** The standard control added under the name, or null. */
	IStandardControl* findControl (const char* name) const;
	/** The button (a view of addButton or addControl) that Return in the
	    dialog presses while it is shown and enabled. */
	void setDefaultButton (IView* button);

	/** Ends the dialog on screen that shows this view with the result;
	    false when none does (headless). */
	bool closeDialog (int32_t result);

	/** The dialog as the window description lists it (JSON object). */
	std::string describe () const;
	/** The dialog's view shows a DialogView: that one, or null. */
	static DialogView* of (IView* view);

	void onSizeChanged (Point size) override;
	void draw (const GuiEvent& event) override;

protected:
	/** The parameter's text; empty when it holds none (or there is no parameter). */
	static String textOf (IParameter* param);
	/** Places the parts in a view of the size. */
	virtual void layout (int32_t width, int32_t height) = 0;
	/** Places the parts again at the view's size. */
	void relayout ();

private:
	struct Text
	{
		IView* view; ///< the label control's view, a child of the dialog's; null when none could be made
		String text;
		Rect place;
		bool heading = false;
	};
	struct Control
	{
		IView* view;
		std::string name;
	};
	std::vector<Text> texts;
	std::vector<Control> controls;
};

/** A list control on a list model: a row per item, made by the row maker,
    and the row the user chooses becomes the model's selection (through an
    item view of the GUI that holds it, the model's own when it has one).
    The list follows the model's changes; when its items are replaced the
    choice is dropped, so that choosing the same row again counts. */
namespace ListModelControl {

using RowMaker = std::function<StandardListRow (ListViewItem& item)>;

/** A new list control's view (one reference), or null. */
IView* create (ListViewModel& model, const std::vector<String>& columns, RowMaker rows, const Rect& size);

} // namespace ListModelControl
