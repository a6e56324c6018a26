#pragma once
// The one list of firmware packages: the sub-folders of the DFU folder, in
// name order, published as "dfuList". Made by its first user and kept as a
// child of the runtime root until exit. The list is filled at creation and
// on refresh; the inspector passes the list's "selectionChanged" and
// "changed" on to its own observers.

#include "app/Component.h"
#include "app/ListViewModel.h"
#include "storage/Url.h"

class DFUInspector: public Component
{
public:
	DECLARE_CLASS (DFUInspector, Component)

	DFUInspector ();
	DFUInspector (const DFUInspector& other);
	~DFUInspector () override;
	Object* clone () const override { return new DFUInspector (*this); }

	/** The inspector, made and added to the runtime root when there is none. */
	static DFUInspector& instance ();
	/** The inspector when there is one; null otherwise. */
	static DFUInspector* peek ();

	ListViewModel& getList () const { return *list; }
	/** Lists the package folders anew; "changed" on the list. */
	void refresh ();

	void notify (ISubject* subject, IMessage& message) override;
	tresult terminate () override;

private:
	AutoPtr<ListViewModel> list;
};
