#pragma once
// The base of the editing panels' components: the speaker inspector and the
// group inspector. It decides nothing about what is inspected (getTarget);
// it gives the panel its presets (a list of preset files of its kind, the
// name entry of a new preset, loading the selected one) and the "Reset EQ"
// and "Reset Notch" commands, all on the inspected speaker component.

#include "app/CommandTable.h"
#include "app/Component.h"

#include <memory>

class PresetEditState;
class PresetList;
class SpeakerComponent;

class Inspector: public Component
{
public:
	DECLARE_CLASS (Inspector, Component)

	enum Tags : uint32_t
	{
		kNewPresetNameTag = 100,
		kShowPresetEditTag = 101,
		kShowSpeakerPropsTag = 104,
		kCloseEditorTag = 105,
		kShowNotchTag = 106
	};

	/** The preset list of the kind, its folder created and scanned. */
	Inspector (const String& name, const String& kind, const String& kindTitle);
	~Inspector () override;

	/** The inspected speaker component, or null. */
	virtual SpeakerComponent* getTarget () { return nullptr; }
	PresetList& getPresetList () const { return *presetList; }
	PresetEditState& getPresetEditState () const { return *editState; }

	/** The component's parameter tagged 104 ("showSpeakerProps") to 0 or
	    to 1 (with notification), or read as not 0. */
	static void resetParam (Component& component);
	static void showProps (Component& component);
	static bool isPropsShown (Component& component);

	/** The delete icons of the visual style go to the preset list. */
	tresult initialize (IUnknown* context) override;
	/** Tag 100 ("newPresetName"): the name entry commits with the target. */
	tresult paramChanged (IParameter* param) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;

	bool onSavePreset (const CommandMsg& command);
	bool onLoadPreset (const CommandMsg& command);
	bool onDeletePreset (const CommandMsg& command);
	bool onCancelPreset (const CommandMsg& command);
	bool onOkPreset (const CommandMsg& command);
	bool onResetEq (const CommandMsg& command);
	bool onResetNotch (const CommandMsg& command);

protected:
	String kind;
	String kindTitle;
	AutoPtr<PresetList> presetList;
	std::unique_ptr<PresetEditState> editState;

	/** A preset list of the kind in the "Presets" sub-folder (created), scanned. */
	static AutoPtr<PresetList> makePresetList (const String& kind, const String& subFolder, Object* filter);
};
