#pragma once
// The client model of one loudspeaker: the child of its device root under
// which the device's blocks hang. Its subclasses bind device parameters to
// the fields below by tag; on top it adds local parameters (selection, solo,
// the "elastic" volume, meter, thermal state, peak or RMS metering), the
// "Speaker" commands, meters with ballistics, views for the skin and the
// thermal-state rule. Main thread only.

#include "client/RemoteComponent.h"

#include "audioviews/meters/MeterBallistics.h"
#include "audioviews/meters/MeterDisplayModel.h"
#include "core/values/String.h"

#include <cstdint>
#include <vector>

struct ZqEventRecord;

class SpeakerComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (SpeakerComponent, RemoteComponent)

	static constexpr int kMaxOutputs = 4;

	SpeakerComponent ();
	/** The parameter tree and children are copied; the fields, meter models and
	    the ballistics' driven meters are shared with the original, each held by
	    the copy. The copy observes nothing and joins no link group. */
	SpeakerComponent (const SpeakerComponent& other);
	~SpeakerComponent () override;
	Object* clone () const override { return new SpeakerComponent (*this); }

	// Accessors (no reference; null when nothing was bound) -------------------
	IParameter* getSelectedSourceParam () const { return selectedSource; }
	IParameter* getInputMuteParam () const { return inputMute; }
	IParameter* getSoloParam () const { return solo; }
	IParameter* getAuxInputParam () const { return auxInputParam; }
	IParameter* getVolumeParam () const { return volume; }
	IParameter* getElasticParam () const { return elastic; }
	IParameter* getAuxDeviceParam () const { return auxDeviceParam; }
	IParameter* getNameParam () const { return id; }
	IParameter* getModelParam () const { return model; }
	IParameter* getWifiSettings () const { return wifiList; }
	IParameter* getThresholdParam () const { return threshold; }
	IParameter* getDelayParam () const { return delay; }
	IParameter* getMeterParam () const { return meter; }
	IParameter* getThermalStateParam () const { return thermalState; }
	void enableSolo (bool state);
	/** "propertyChanged" to the observers. */
	void signalPropertyChange ();

	/** The text of the first parameter named "id" (a device one comes before
	    the local one), or the empty text. A new text each call. */
	String getPersistentID ();
	/** The same for "ctrl_id". */
	String getCtrlID ();
	/** True when this speaker's persistent id equals its ctrl_id. */
	bool isMaster ();
	bool isSubWoofer ();
	/** No room of the active venue holds this speaker. */
	bool isUnplaced ();

	// Settings carried through the speaker settings filter (settings/SpeakerSettings.cpp)
	static void storeSettings (UniversalComponent& component, Attributes& attributes);
	static void restoreSettings (UniversalComponent& component, Attributes& attributes);
	bool copyToClipboard (const CommandMsg& command);
	bool pasteFromClipboard (const CommandMsg& command);

	// Children by path --------------------------------------------------------
	Component* getInputChannel ();
	Component* getOutputChannel (int32_t index);
	UniversalComponent* getEqComponent ();
	UniversalComponent* getNotchComponent ();
	UniversalComponent* getInputFilters ();
	UniversalComponent* getGroupEq ();
	UniversalComponent* getLimiter ();
	UniversalComponent* getCompressor ();
	UniversalComponent* getMultiLimiter (int32_t index);
	/** The children of "output", at most four, counted once. */
	int32_t getOutputCount ();

	// Component ---------------------------------------------------------------
	tresult initialize (IUnknown* context) override;
	tresult paramChanged (IParameter* param) override;
	void notify (ISubject* subject, IMessage& message) override;
	bool getProperty (Variant& value, const CString& name) override;
	int compare (const Object& other) const override;
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;
	/** Ages the meters, refreshes the models and "meter", then the children. */
	void onIdle () override;
	bool hasIdleWork () const override { return true; }

	// Commands ----------------------------------------------------------------
	bool volumeStep (bool up);
	bool delayStep (bool up);
	bool thresholdStep (bool up);
	/** The nearest whole step of the value, moved one step up or down. */
	static float stepValue (float value, float unit, bool up);
	virtual void factoryReset ();
	virtual bool confirmFactoryReset ();
	virtual void resetEq ();

	// Meters ------------------------------------------------------------------
	/** MB and MS meter events; nothing here. */
	virtual void onMeterEvent (const ZqEventRecord& record) {}
	/** Models are made on demand and kept; null for an index past four. */
	MeterDisplayModel* getMainMeterModel (bool create);
	MeterDisplayModel* getDevMeterModel (bool create);
	MeterDisplayModel* getOutputMeterModel (int32_t index, bool create);
	MeterDisplayModel* getCompMeterModel (bool create);
	/** Position of a level (dB) on a model's scale, 0..1. */
	static float modelPosition (MeterDisplayModel& model, float decibels);
	/** Position of a level (dB) in a parameter's range; 0 for an empty range. */
	static float paramPosition (IParameter& param, float decibels);
	/** 20 log10 (level), -144 below the smallest level. */
	static float levelToDb (float level);

	MeterBallistics& getMainBallistics () { return mainBallistics; }
	MeterBallistics& getOutputLevelBallistics (int32_t index, int32_t half)
	{
		return outputLevelBallistics[index][half];
	}
	MeterBallistics& getOutputBallisticsA (int32_t index) { return outputBallisticsA[index]; }
	MeterBallistics& getOutputBallisticsB (int32_t index) { return outputBallisticsB[index]; }

protected:
	/** Fills the device-parameter fields; nothing here. */
	virtual void bindParameters () {}

	bool elasticSyncing = false;
	IParameter* auxInputParam = nullptr;
	IParameter* outputMeterParamsA[kMaxOutputs] = {};
	IParameter* outputMeterParamsB[kMaxOutputs] = {};
	IParameter* compMeterParam = nullptr;
	IParameter* selectedSource = nullptr;
	IParameter* inputMute = nullptr;
	IParameter* solo = nullptr;
	IParameter* auxDeviceParam = nullptr;
	IParameter* volume = nullptr;
	IParameter* elastic = nullptr;
	IParameter* puronState = nullptr;
	IParameter* delay = nullptr;
	IParameter* threshold = nullptr;
	IParameter* id = nullptr;
	IParameter* thermalState = nullptr;
	IParameter* thermalSource = nullptr;
	IParameter* temperatureSource = nullptr;
	IParameter* propertySource = nullptr;
	IParameter* model = nullptr;
	IParameter* peakRms = nullptr;
	IParameter* wifiList = nullptr;
	IParameter* meter = nullptr;
	IParameter* observedParams[3] = {};

	MeterBallistics levelBallistics;
	MeterBallistics outputBallisticsA[kMaxOutputs];
	MeterBallistics outputBallisticsB[kMaxOutputs];
	MeterBallistics devBallisticsA;
	MeterBallistics devBallisticsB;
	MeterBallistics mainBallistics;
	MeterBallistics outputLevelBallistics[kMaxOutputs][2];
	MeterBallistics compLevelBallistics;

	AutoPtr<MeterDisplayModel> devMeterModel;
	AutoPtr<MeterDisplayModel> mainMeterModel;
	AutoPtr<MeterDisplayModel> outputMeterModels[kMaxOutputs];
	AutoPtr<MeterDisplayModel> compMeterModel;
	int32_t outputCount = 0;

	/** The speaker's ctrl_id changed; nothing here. */
	virtual void onCtrlIdChanged () {}
	/** Starts observing a parameter, when there is one. */
	void observe (IParameter* param);
	void unobserve (IParameter* param);
	void applyThermalState ();
	void applyMeterMode ();
	bool toggleParam (IParameter* param, const CommandMsg& command);
	/** The parameter's value set to its default, with update. */
	static void resetToDefault (IParameter* param);

	// Command handlers of the "Speaker" table.
	bool onSelectSlave (const CommandMsg& command);
	bool onAddSlave (const CommandMsg& command);
	bool onDissolveGroup (const CommandMsg& command);
	bool onUnslave (const CommandMsg& command);
	bool onVolumeUp (const CommandMsg& command);
	bool onVolumeDown (const CommandMsg& command);
	bool onVolumeUnity (const CommandMsg& command);
	bool onDelayUp (const CommandMsg& command);
	bool onDelayDown (const CommandMsg& command);
	bool onThresholdUp (const CommandMsg& command);
	bool onThresholdDown (const CommandMsg& command);
	bool onMute (const CommandMsg& command);
	bool onSolo (const CommandMsg& command);
	bool onResetEq (const CommandMsg& command);
	bool onFactoryReset (const CommandMsg& command);

	friend struct SpeakerCommandTable;

private:
	String firstParamText (const char* name);
	IParameter* observedVolume = nullptr; ///< the one referenced in initialize
	/** Of a copy: the original's parameters its fields point to, held so that
	    none goes before the copy does. */
	std::vector<AutoPtr<IParameter>> sharedParams;
};
