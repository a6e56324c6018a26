/*
 * Supplies the common behaviour of an option page: it builds the page's view from a named form in
 * its visual style, looks up its icon there, and tracks whether it was modified. Parameter changes
 * arrive in notify and leave as the page's own kChanged signal, so a listener need only watch the
 * page. Both open and apply clear the modified flag; derived pages do their own work and call
 * these.
 */
#include "app/UserOption.h"

#include "app/ViewBox.h"

#include "core/object/FrameworkIds.h"
#include "core/object/Message.h"
#include "core/values/TranslationTable.h"
#include "params/IParameter.h"
#include "platform/gui/Image.h"
#include "platform/gui/ThemeManager.h"
#include "platform/gui/View.h"

DEFINE_CLASS (UserOption, Component, "UserOption");

namespace {

// Statics in one file are built in the order written, so the text is made between the scope object
// and the end call; keep new texts between the two.
TranslationScope userOptionScope ("UserOption");
const LocalString generalText ("General");
const bool userOptionScopeEnded = (TranslationScope::end (), true);

/** The style's visual style interface, no reference kept. */
IVisualStyle* visualStyleOf (IUnknown* style)
{
	if (style == nullptr)
		return nullptr;
	void* found = nullptr;
	if (style->queryInterface (IVisualStyle::kIID, &found) != kResultOk || !found)
		return nullptr;
	auto* visual = static_cast<IVisualStyle*> (found);
	// The reference gained by the query is given back at once, so callers must not release the
	// result and may use it only while the style itself lives.
	visual->release ();
	return visual;
}

} // namespace

UserOption::UserOption (const String& name, const String& title)
: Component (name, title)
{}

UserOption::UserOption (const UserOption& prototype)
: Component (prototype),
  IUserOption (),
  formName (prototype.formName),
  modified (prototype.modified)
{}

UserOption::~UserOption () = default;

const String& UserOption::generalTitle ()
{
	return generalText.getText ();
}

tresult UserOption::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Component, IUserOption> (this, iid, object);
}

String UserOption::getTitle () const
{
	return hasTitle () ? Component::getTitle () : String ();
}

IUnknown* UserOption::getIcon ()
{
	IVisualStyle* style = visualStyleOf (getVisualStyle ());
	if (style == nullptr)
		return nullptr;
	// A page named "Sound" is looked up under the key "OptionIcon:Sound".
	MutableCString key ("OptionIcon:");
	key.append (MutableCString (getName (), TextEncoding::kUTF8));
	String location;
	if (!style->getImage (location, key))
		return nullptr;
	if (!icon)
		icon = new Image;
	return static_cast<IImage*> (icon.get ());
}

bool UserOption::apply ()
{
	modified = false;
	return true;
}

void UserOption::open ()
{
	modified = false;
}

IUnknown* UserOption::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	if (name != CString ("Options"))
		return nullptr;
	IVisualStyle* style = visualStyleOf (getVisualStyle ());
	if (style == nullptr)
		return nullptr;
	IUnknown* view = style->createView (formName);
	// The page becomes the view's controller here.
	if (view)
		ViewBox::of (view).setController (asUnknown ());
	return view;
}

void UserOption::notify (ISubject* subject, IMessage& message)
{
	if (message.getID () == FrameworkIds::kChanged && subject)
	{
		void* parameter = nullptr;
		// The query only tests whether the sender is a parameter, so its reference is dropped
		// straight away. Changes from other subjects raise no signal, yet the base class still
		// hears each message below.
		if (subject->queryInterface (IParameter::kIID, &parameter) == kResultOk && parameter)
		{
			static_cast<IParameter*> (parameter)->release ();
			AutoPtr<Message> changed (new Message (FrameworkIds::kChanged));
			signal (*changed);
		}
	}
	Object::notify (subject, message);
}
