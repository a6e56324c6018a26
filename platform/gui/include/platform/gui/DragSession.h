#pragma once
// A drag that a view starts as its source: the stand-in drag operation with
// the source object, the dragged items, the picture shown under the mouse
// and run, which plays the drag to its end through the drag driver
// (DragDriver.h) and answers the result code that the target left.
//
//     AutoPtr<DragSession> session (new DragSession (asUnknown ()));
//     session->addItem (item);
//     if (session->run () == IDragOperation::kNoDrop)
//         ... // nobody took it
//
// The session holds its items in a list that is its container, so a target
// reads them as it reads those of any drag operation.

#include "platform/gui/DragOperation.h"
#include "platform/guiapi/GraphicsTypes.h"

#include "core/portable/RefCounted.h"

struct IImage;
class InterfaceList;

class DragSession: public DragOperation
{
public:
	/** The source is retained. */
	explicit DragSession (IUnknown* source, int32_t inputKind = kMouseInput);
	~DragSession () override;

	/** No reference added; may be null. */
	IUnknown* getSource () const { return getContext (); }
	/** The list of the items. */
	IUnknown* getContainer () const override;
	/** Retained; null is skipped. */
	void addItem (IUnknown* item);
	int32_t countItems () const;

	/** The picture under the mouse (retained, may be null) on its background. */
	void setDragImage (IImage* image, Colour background);
	/** No reference added; null when none. */
	IImage* getDragImage () const { return dragImage.get (); }
	Colour getDragImageBackground () const { return background; }

	/** Plays the drag to its end (DragDriver::run) and answers the result code. */
	int32_t run ();

private:
	AutoPtr<InterfaceList> items;
	AutoPtr<IImage> dragImage;
	Colour background {255, 255, 255, 255};
};
