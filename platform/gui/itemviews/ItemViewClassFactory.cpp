// The classes of item views, column lists, popup selectors and sprites that
// other layers create by class id, in a class factory of their own,
// registered with the system's plug-in manager while the program loads.

#include "core/factory/ClassFactory.h"
#include "platform/gui/ColumnList.h"
#include "platform/gui/ItemView.h"
#include "platform/gui/PopupSelector.h"
#include "platform/gui/Sprite.h"
#include "platform/system/PlugInManager.h"

namespace ItemViewClasses {
IView* createItemView ();
}
namespace ColumnListClasses {
IColumnList* createColumnList ();
}
namespace PopupRecords {
IPopupSelector* createPopupSelector ();
}
namespace SpriteClasses {
ISprite* createSprite ();
}

namespace {

void add (ClassFactory& factory, const UID& uid, const char* name, IUnknown* (*create) (UIDRef, void*))
{
	ClassDescription description;
	description.classUID = uid;
	description.name = String (name);
	factory.registerClass (description, create, nullptr);
}

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	add (*factory, ViewClasses::kItemView, "ItemView",
	     [] (UIDRef, void*) -> IUnknown* { return ItemViewClasses::createItemView (); });
	add (*factory, IColumnList::kClassID, "ColumnList",
	     [] (UIDRef, void*) -> IUnknown* { return ColumnListClasses::createColumnList (); });
	add (*factory, IPopupSelector::kClassID, "PopupSelector",
	     [] (UIDRef, void*) -> IUnknown* { return PopupRecords::createPopupSelector (); });
	add (*factory, ISprite::kClassID, "Sprite",
	     [] (UIDRef, void*) -> IUnknown* { return SpriteClasses::createSprite (); });
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace
