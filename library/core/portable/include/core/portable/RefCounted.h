#pragma once
// Smallest reference-counted base: a count that starts at 1 and an interface
// query that answers IUnknown only.

#include "core/portable/IUnknown.h"
#include "core/portable/CoreMemory.h"

#include <cstddef>
#include <new>

class RefCounted: public IUnknown
{
public:
	RefCounted () = default;
	RefCounted (const RefCounted&) = delete;
	RefCounted& operator= (const RefCounted&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override;
	int32_t release () override;
	virtual ~RefCounted () = default;

	int32_t getRefCount () const { return __atomic_load_n (&refCount, __ATOMIC_SEQ_CST); }

	/** Count set while the object is destroyed, so that retain/release pairs
	    made by its own destructor cannot bring it to zero a second time. */
	static constexpr int32_t kDestroyingCount = 32767;

	// Every reference-counted object lives on the process allocator.
	static void* operator new (size_t size);
	static void* operator new (size_t size, const std::nothrow_t&) noexcept;
	static void operator delete (void* block) noexcept;
	static void operator delete (void* block, const std::nothrow_t&) noexcept;

protected:
	int32_t refCount = 1;
};

/** Implements the three IUnknown operations of a class that carries
    interface tables besides its RefCounted base, forwarding to it. */
#define DELEGATE_REFCOUNT(Base)                                                                                        \
	int32_t retain () override                                                                                         \
	{                                                                                                                  \
		return Base::retain ();                                                                                        \
	}                                                                                                                  \
	int32_t release () override                                                                                        \
	{                                                                                                                  \
		return Base::release ();                                                                                       \
	}

/** Same, with the query answered by the base too. */
#define DELEGATE_UNKNOWN(Base)                                                                                         \
	tresult queryInterface (UIDRef iid, void** object) override                                                        \
	{                                                                                                                  \
		return Base::queryInterface (iid, object);                                                                     \
	}                                                                                                                  \
	DELEGATE_REFCOUNT (Base)

/** Answers one interface of a query: when iid matches, stores the interface
    pointer, retains the object and returns from the calling function. */
#define QUERY_INTERFACE(Interface)                                                                                     \
	if (iid == Interface::kIID)                                                                                        \
	{                                                                                                                  \
		*object = static_cast<Interface*> (this);                                                                      \
		this->retain ();                                                                                               \
		return kResultOk;                                                                                              \
	}

/** The body of an interface query: each listed interface is answered
    (retained) when iid is its id; any other query goes to Base, a class the
    object derives from (RefCounted by default). A null result pointer is
    refused. Self is the object's class, which must settle retain.

        tresult queryInterface (UIDRef iid, void** object) override
        {
            return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
        }
*/
template<class Base, class... Interfaces, class Self>
tresult queryInterfaceOf (Self* self, UIDRef iid, void** object)
{
	if (object == nullptr)
		return kInvalidArgument;
	if (((iid == Interfaces::kIID && (*object = static_cast<Interfaces*> (self), true)) || ...))
	{
		self->retain ();
		return kResultOk;
	}
	return self->Base::queryInterface (iid, object);
}

/** Holds one reference to an interface and releases it when it goes. */
template<class T>
class AutoPtr
{
public:
	/** Takes over the reference the caller holds. */
	AutoPtr (T* p = nullptr)
	: ptr (p)
	{}
	/** A reference of its own to p (retained). */
	static AutoPtr shared (T* p)
	{
		if (p)
			p->retain ();
		return AutoPtr (p);
	}
	AutoPtr (const AutoPtr& o)
	: ptr (o.ptr)
	{
		if (ptr)
			ptr->retain ();
	}
	AutoPtr (AutoPtr&& o) noexcept
	: ptr (o.ptr)
	{
		o.ptr = nullptr;
	}
	~AutoPtr ()
	{
		if (ptr)
			ptr->release ();
	}
	AutoPtr& operator= (T* p)
	{
		if (ptr)
			ptr->release ();
		ptr = p;
		return *this;
	}
	AutoPtr& operator= (const AutoPtr& o)
	{
		if (o.ptr)
			o.ptr->retain ();
		if (ptr)
			ptr->release ();
		ptr = o.ptr;
		return *this;
	}
	T* operator->() const { return ptr; }
	operator T* () const { return ptr; }
	T* get () const { return ptr; }
	T* detach ()
	{
		T* p = ptr;
		ptr = nullptr;
		return p;
	}

private:
	T* ptr;
};

/** The interface of that id, held, or an empty pointer when the object (or
    null) does not answer it. */
template<class Interface>
AutoPtr<Interface> queryAs (IUnknown* unknown)
{
	void* found = nullptr;
	if (unknown && unknown->queryInterface (Interface::kIID, &found) != kResultOk)
		found = nullptr;
	return AutoPtr<Interface> (static_cast<Interface*> (found));
}
