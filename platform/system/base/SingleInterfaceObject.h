#pragma once
// A heap object that offers one interface with a thread-safe reference
// count: it starts at 1 and deletes the object at 0.

#include <atomic>

template<class Interface>
class SingleInterfaceObject: public Interface
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		if (object == nullptr)
			return kInvalidArgument;
		if (iid == Interface::kIID || iid == IUnknown::kIID)
		{
			*object = static_cast<Interface*> (this);
			this->retain ();
			return kResultOk;
		}
		*object = nullptr;
		return kNoInterface;
	}
	int32_t retain () override { return count.fetch_add (1) + 1; }
	int32_t release () override
	{
		int32_t left = count.fetch_sub (1) - 1;
		if (left == 0)
			delete this;
		return left;
	}

protected:
	virtual ~SingleInterfaceObject () = default;

private:
	std::atomic<int32_t> count {1};
};
