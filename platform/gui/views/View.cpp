#include "platform/gui/View.h"

#include "views/RecordingView.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

namespace {

class View: public RefCounted,
			public RecordingView,
			public IViewController
{
public:
	View (const UID& classUid, bool bindable)
	: classUid (classUid),
	  bindable (bindable)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (iid == IViewController::kIID && !bindable)
		{
			if (object)
				*object = nullptr;
			return kNoInterface;
		}
		return queryInterfaceOf<RefCounted, IView, IViewController> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	IUnknown* getWindow () const override { return nullptr; }
	const UID& getViewClassUid () const override { return classUid; }

	IUnknown* getController () const override { return controller.get (); }
	void setController (IUnknown* newController) override { controller = AutoPtr<IUnknown>::shared (newController); }

private:
	UID classUid;
	bool bindable;
	AutoPtr<IUnknown> controller;
};

} // namespace

namespace ViewClasses {

bool findClass (UID& classUid, const CString& name)
{
	if (name == "View")
		classUid = kView;
	else if (name == "PlainView")
		classUid = kPlainView;
	else
		return false;
	return true;
}

IView* create (const UID& classUid)
{
	if (classUid == kView)
		return new View (classUid, true);
	if (classUid == kPlainView)
		return new View (classUid, false);
	return nullptr;
}

} // namespace ViewClasses
