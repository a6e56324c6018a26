#pragma once
// A list parameter that lets its owner extend the menu a view builds for it.

#include "params/IMenuExtension.h"
#include "params/ListParam.h"

/** A list parameter whose controller may add items to the menu a view
    builds for it: extendMenu tells the controller's IObserver at once with a
    message "extendMenu" carrying the menu. */
class MenuParam: public ListParam,
				 public IMenuExtension
{
public:
	DECLARE_CLASS (MenuParam, ListParam)

	static constexpr UID kClassUID {0x5B640B62, 0x3BD9, 0x48F3, 0x8D, 0xCA, 0xAF, 0xC3, 0xCE, 0x91, 0xEA, 0x04};

	explicit MenuParam (const CString& name = CString ())
	: ListParam (name)
	{}
	MenuParam (const MenuParam& other) = default;
	Object* clone () const override { return new MenuParam (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (ListParam)

	void extendMenu (IUnknown* menu) override;
};
