#pragma once
// The output channel block: "devPresetCopy" puts the block's state on the
// clipboard, "devPresetPaste" loads a clipboard item's state into it, and
// "pregainAlias" stands for the input channel's pre-gain of this output once
// the speaker links it, and is saved with the block.

#include "client/RemoteComponent.h"

class OutputComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (OutputComponent, RemoteComponent)

	explicit OutputComponent (const String& name = String ());
	OutputComponent (const OutputComponent& other) = default;
	Object* clone () const override { return new OutputComponent (*this); }

	tresult paramChanged (IParameter* param) override;

	/** The block's state as a new clipboard item on the clipboard; false
	    (clipboard unchanged) when it could not be stored. */
	bool copyToClipboard ();
	/** Loads the state of the clipboard item on the clipboard; 0 when the
	    clipboard holds none, else the restore's answer. */
	int pasteFromClipboard ();
};
