/*
 * Holds a drag's container, context and current target handler, each by a counted reference that
 * the destructor gives back.
 */
#include "platform/gui/DragOperation.h"

DragOperation::DragOperation (IUnknown* container, IUnknown* context, int32_t inputKind)
: container (container),
  context (context),
  inputKind (inputKind)
{
	if (container)
		container->retain ();
	if (context)
		context->retain ();
}

DragOperation::~DragOperation ()
{
	if (targetHandler)
		targetHandler->release ();
	if (context)
		context->release ();
	if (container)
		container->release ();
}

tresult DragOperation::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<Object, IDragOperation> (this, iid, object);
}

void DragOperation::setTargetHandler (IUnknown* handler)
{
	// The new handler is retained before the old one is released, so setting the same handler
	// again can't destroy it in between.
	if (handler)
		handler->retain ();
	if (targetHandler)
		targetHandler->release ();
	targetHandler = handler;
}
