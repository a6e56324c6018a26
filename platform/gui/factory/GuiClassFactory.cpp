// The class factory of the GUI stand-in, registered with the system's
// plug-in manager while the program loads: the stand-in's classes that other
// layers create by class id are entered here.

#include "core/factory/ClassFactory.h"
#include "platform/gui/HelpManager.h"
#include "platform/gui/Touch.h"
#include "platform/gui/UserControlView.h"
#include "platform/gui/View.h"
#include "platform/system/PlugInManager.h"

namespace {

// Runs during static initialisation and gathers the classes below in a single factory; the bool
// only holds the result of registering it.
const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	// One creator serves both view classes: it passes the id it is called with on to
	// ViewClasses::create, which must know each id listed here.
	for (auto [uid, name] : {std::pair (ViewClasses::kView, "View"), std::pair (ViewClasses::kPlainView, "PlainView")})
	{
		ClassDescription view;
		view.classUID = uid;
		view.name = String (name);
		factory->registerClass (
			view, [] (UIDRef id, void*) -> IUnknown* { return static_cast<IView*> (ViewClasses::create (id)); },
			nullptr);
	}
	ClassDescription userControlView;
	userControlView.classUID = ViewClasses::kUserControlView;
	userControlView.name = String ("UserControlView");
	// The creators cast to one named interface first, which settles through which base the object
	// becomes an IUnknown.
	factory->registerClass (
		userControlView,
		[] (UIDRef, void*) -> IUnknown* { return static_cast<IView*> (ViewClasses::createUserControlView ()); },
		nullptr);
	ClassDescription helpInfo;
	helpInfo.classUID = IHelpInfo::kClassID;
	helpInfo.name = String ("HelpInfo");
	factory->registerClass (
		helpInfo, [] (UIDRef, void*) -> IUnknown* { return static_cast<IHelpInfo*> (HelpClasses::createHelpInfo ()); },
		nullptr);
	ClassDescription feedback;
	// Entered under the interface's own id, so callers create it with ITouchFeedback::kIID.
	feedback.classUID = ITouchFeedback::kIID;
	feedback.name = String ("TouchFeedback");
	factory->registerClass (
		feedback,
		[] (UIDRef, void*) -> IUnknown* { return static_cast<ITouchFeedback*> (TouchClasses::createFeedback ()); },
		nullptr);
	// Comes last, when the factory already holds its classes.
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace
