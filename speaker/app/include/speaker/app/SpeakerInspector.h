#pragma once
// The component behind the speaker panel: it inspects the speaker that the
// user selected last in the speaker list (the object "focusItem"), opens and
// closes the speaker-properties window "Inspector", and keeps the speaker
// presets and the developer presets of that speaker.

#include "speaker/app/Inspector.h"

class SpeakerNetworkItem;
class SpeakerNetworkManager;

class SpeakerInspector: public Inspector
{
public:
	DECLARE_CLASS (SpeakerInspector, Inspector)

	static constexpr const char* kWindowName = "Inspector";

	/** Named "Inspector"; the program's one when there is none yet. */
	SpeakerInspector ();
	~SpeakerInspector () override;

	/** The program's inspector, made on first use as a child of the runtime root. */
	static SpeakerInspector& instance ();
	static SpeakerInspector* peek ();

	SpeakerNetworkItem* getFocusItem () const { return focusItem; }
	/** A new focus item; none also closes the properties window. */
	void setFocusItem (SpeakerNetworkItem* item);
	PresetList& getDevPresetList () const { return *devPresetList; }

	/** The speaker list's "selectionChanged" and "itemRemoved". */
	void onNetworkSignal (IMessage& message);

	// Inspector
	/** The focus item's speaker component. */
	SpeakerComponent* getTarget () override;
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	void notify (ISubject* subject, IMessage& message) override;
	ObjectNode* findChild (const String& path) const override;
	bool getProperty (Variant& value, const CString& name) override;
	tresult paramChanged (IParameter* param) override;
	bool interpretCommand (const CommandMsg& command) override;

	bool onDevPreset (const CommandMsg& command);

private:
	SpeakerNetworkItem* focusItem = nullptr; ///< not counted: dropped when it leaves the list
	AutoPtr<PresetList> devPresetList;
	std::unique_ptr<PresetEditState> devEditState;
	SpeakerNetworkManager* network = nullptr; ///< observed between initialize and terminate
};
