#pragma once
// A running drag as the GUI hands it to drop targets: the container of the
// dragged objects, the source's context object, the input that drives it,
// the result code the target sets and the target's drag handler.
//
// The stand-in drag operation is made by whoever starts the drag (a test
// plays the GUI) and keeps what the target did with it.

#include "core/object/Object.h"

#include <cstdint>

struct IDragOperation: IUnknown
{
	/** Kinds of input that drive a drag. */
	enum InputKind : int32_t
	{
		kMouseInput = 0,
		kTouchInput = 1
	};
	/** Result codes; a target defines others. */
	enum ResultCode : int32_t
	{
		kNoDrop = 0
	};

	/** The dragged objects, answering IContainer; no reference added; may be null. */
	virtual IUnknown* getContainer () const = 0;
	/** The drag source's context object; no reference added; may be null. */
	virtual IUnknown* getContext () const = 0;
	virtual int32_t getInputKind () const = 0;
	virtual void setResultCode (int32_t code) = 0;
	virtual int32_t getResultCode () const = 0;
	/** The handler of the target under the mouse (retained; null forgets it). */
	virtual void setTargetHandler (IUnknown* handler) = 0;
	/** No reference added. */
	virtual IUnknown* getTargetHandler () const = 0;

	static constexpr UID kIID {0x3F0C1E52, 0x9B7D, 0x4E21, 0x8C, 0x55, 0x0A, 0x61, 0xD4, 0x2B, 0x97, 0x1E};

protected:
	~IDragOperation () = default;
};

/** The stand-in drag operation. */
class DragOperation: public Object,
					 public IDragOperation
{
public:
	/** Container and context are retained; the result code starts at kNoDrop. */
	DragOperation (IUnknown* container, IUnknown* context = nullptr, int32_t inputKind = kMouseInput);
	~DragOperation () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (Object)

	IUnknown* getContainer () const override { return container; }
	IUnknown* getContext () const override { return context; }
	int32_t getInputKind () const override { return inputKind; }
	void setResultCode (int32_t code) override { resultCode = code; }
	int32_t getResultCode () const override { return resultCode; }
	void setTargetHandler (IUnknown* handler) override;
	IUnknown* getTargetHandler () const override { return targetHandler; }

private:
	IUnknown* container;
	IUnknown* context;
	int32_t inputKind;
	int32_t resultCode = kNoDrop;
	IUnknown* targetHandler = nullptr;
};
