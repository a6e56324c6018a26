#pragma once
// Handles of work that finishes later: an operation with a state, a result
// and a completion handler called whenever the state becomes a different
// final value; a continuation that completes when its source does; and the
// promise that holds an operation for its user.

#include "core/object/Object.h"
#include "core/values/Variant.h"

struct IAsyncOperation;

struct IAsyncCompletionHandler: IUnknown
{
	virtual void onCompletion (IAsyncOperation* operation) = 0;

	static constexpr UID kIID {0x2F561B7F, 0x36D0, 0x4C10, 0x8B, 0x01, 0xB0, 0xF3, 0x9D, 0x51, 0x9E, 0xE4};

protected:
	~IAsyncCompletionHandler () = default;
};

struct IAsyncOperation: IUnknown
{
	enum State : int32_t
	{
		kNone = 0,
		kStarted = 1,
		kCompleted = 2, ///< 2 and above are final
		kFailed = 3,
		kCanceled = 4
	};

	virtual int32_t getState () const = 0;
	/** A copy; a held string or object in it is shared. */
	virtual Variant getResult () const = 0;
	virtual void cancel () = 0;
	virtual void clearResult () = 0;
	/** Retains the handler; calls it at once when the state is already final. */
	virtual void setCompletionHandler (IAsyncCompletionHandler* handler) = 0;
	virtual void setAttachedObject (IUnknown* object) = 0;
	/** The attached object, else the one of a handler that is itself an operation. */
	virtual IUnknown* getAttachedObject () const = 0;

	static constexpr UID kIID {0x5395A579, 0xE320, 0x48DB, 0x8B, 0x40, 0x0F, 0xAE, 0x65, 0xB7, 0x2D, 0xFD};
	/** A second id answered with the same table. */
	static constexpr UID kAltIID {0x26E783FE, 0x62BF, 0x427A, 0xA5, 0x44, 0x6B, 0xD2, 0x71, 0xE8, 0xDC, 0xF0};

protected:
	~IAsyncOperation () = default;
};

class AsyncOperation: public Object,
					  public IAsyncOperation
{
public:
	DECLARE_CLASS (AsyncOperation, Object)

	AsyncOperation () = default;
	~AsyncOperation () override;
	AsyncOperation (const AsyncOperation&) = delete;
	AsyncOperation& operator= (const AsyncOperation&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	/** Same state, a shared copy of the result, the same handler and attached object. */
	Object* clone () const override;
	/** "setState" (posted by postState) applies its first argument as setState. */
	void notify (ISubject* subject, IMessage& message) override;

	int32_t getState () const override { return state; }
	Variant getResult () const override { return result; }
	/** State 4 unless it is 4 already; the handler is called. */
	void cancel () override;
	void clearResult () override { result.clear (); }
	void setCompletionHandler (IAsyncCompletionHandler* handler) override;
	void setAttachedObject (IUnknown* object) override;
	IUnknown* getAttachedObject () const override;

	/** A different state is stored; a final one calls the handler, on this thread. */
	void setState (int32_t newState);
	void setResult (const Variant& value) { result = value; }
	/** Applies the state from the thread that pumps the signal handler; any
	    thread may call it. */
	void postState (int32_t newState);

	/** A new operation with the result, completed now or (deferred) at the next pump. */
	static AsyncOperation* createWithResult (const Variant& value, bool deferred = false);

	IAsyncOperation* asOperation () { return static_cast<IAsyncOperation*> (this); }

protected:
	int32_t state = kNone;
	Variant result;
	IAsyncCompletionHandler* handler = nullptr;
	IUnknown* attached = nullptr;

	void callHandler ();
};

/** Completes when its source does: calls the user's handler, takes the
    source's result and ends in state 2 whatever the source's final state. */
class AsyncCompletion: public AsyncOperation,
					   public IAsyncCompletionHandler
{
public:
	/** Retains both; the creator installs this as the source's handler. */
	AsyncCompletion (IAsyncOperation* source, IAsyncCompletionHandler* userHandler);
	~AsyncCompletion () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void onCompletion (IAsyncOperation* operation) override;
	/** Cancels the source; the own state follows when the source completes. */
	void cancel () override;

	IAsyncCompletionHandler* asHandler () { return static_cast<IAsyncCompletionHandler*> (this); }

private:
	IAsyncOperation* source;
	IAsyncCompletionHandler* userHandler;
};

/** Holds one operation and one reference to it; never empty. */
class Promise
{
public:
	/** Takes over the caller's reference; null gives a failed operation. */
	Promise (IAsyncOperation* operation);
	Promise (const Promise& other);
	Promise& operator= (const Promise& other);
	~Promise ();

	IAsyncOperation* operator->() const { return operation; }
	IAsyncOperation* get () const { return operation; }

private:
	IAsyncOperation* operation;
};
