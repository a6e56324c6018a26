#include "platform/gui/View.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/Variant.h"

#include <array>
#include <vector>

namespace {

class View: public RefCounted,
			public IView,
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

	bool getViewProperty (Variant& value, int32_t id) const override
	{
		if (!valid (id) || !isSet[size_t (id)])
			return false;
		value = properties[size_t (id)];
		return true;
	}

	bool setViewProperty (int32_t id, const Variant& value) override
	{
		if (!valid (id))
			return false;
		properties[size_t (id)] = value;
		properties[size_t (id)].share ();
		isSet[size_t (id)] = true;
		sets[size_t (id)]++;
		return true;
	}

	const Rect& getSize () const override { return size; }
	void setSize (const Rect& newSize, bool invalidateIt) override
	{
		size = newSize;
		if (invalidateIt)
			invalidate ({0, 0, size.getWidth (), size.getHeight ()});
	}
	void invalidate (const Rect&) override { invalidates++; }
	void update () override { updates++; }
	void convertPoint (Point& point) const override
	{
		point.x -= size.left;
		point.y -= size.top;
	}
	IUnknown* getWindow () const override { return nullptr; }
	void addChildView (IView* child) override
	{
		if (child)
			children.emplace_back (child);
	}
	int32_t countChildViews () const override { return int32_t (children.size ()); }
	IView* getChildView (int32_t index) const override
	{
		return index >= 0 && index < countChildViews () ? children[size_t (index)].get () : nullptr;
	}
	const UID& getViewClassUid () const override { return classUid; }

	int32_t countInvalidates () const override { return invalidates; }
	int32_t countUpdates () const override { return updates; }
	int32_t countPropertySets (int32_t id) const override { return valid (id) ? sets[size_t (id)] : 0; }

	IUnknown* getController () const override { return controller.get (); }
	void setController (IUnknown* newController) override { controller = AutoPtr<IUnknown>::shared (newController); }

private:
	UID classUid;
	bool bindable;
	std::array<Variant, kPropertyCount> properties;
	std::array<bool, kPropertyCount> isSet {};
	std::array<int32_t, kPropertyCount> sets {};
	Rect size;
	std::vector<AutoPtr<IView>> children;
	AutoPtr<IUnknown> controller;
	int32_t invalidates = 0;
	int32_t updates = 0;

	static bool valid (int32_t id) { return id >= 0 && id < kPropertyCount; }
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
