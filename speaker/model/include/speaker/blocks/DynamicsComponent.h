#pragma once
// The client-side model of a speaker's dynamics block (compressor, expander
// and their combinations): the dynamics type and the nine curve parameters
// named by the block's definition, read and edited by the dynamics curve
// views through IDynamicsCurve. Views register through IDisplaySource; while
// any is registered, changes of the curve parameters are gathered and
// signalled once per idle pass as "dynamicsChanged".

#include "audioviews/displays/IDisplaySource.h"
#include "audioviews/displays/IDynamicsCurve.h"

#include "client/RemoteComponent.h"

struct IParameter;

class DynamicsComponent: public RemoteComponent,
						 public IDynamicsCurve,
						 public IDisplaySource
{
public:
	DECLARE_CLASS (DynamicsComponent, RemoteComponent)

	/** The curve parameters, in the order the definition's "params" names them. */
	enum Curve
	{
		kBaseRatio,
		kLowRatio,
		kHighRatio,
		kRootThreshold,
		kLowMidThreshold,
		kMidHighThreshold,
		kGain,
		kKnee,
		kActive,
		kCurveCount
	};
	static constexpr const char* kCurveKeys[kCurveCount] = {
		"baseRatio",        "lowRatio", "highRatio", "rootThreshold", "lowMidThreshold",
		"midHighThreshold", "gain",     "knee",      "active"};

	explicit DynamicsComponent (const String& name = String ());
	DynamicsComponent (const DynamicsComponent& other) = default;
	Object* clone () const override { return new DynamicsComponent (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** "Compressor", "Expander", "CompLimiter", "ExpanderComp", "InnerRange"
	    in any case give 0 to 4; any other text 0. */
	static int32_t typeFromText (const char* text);
	bool isCurveParameter (IParameter* param) const;
	IParameter* getCurveParameter (Curve which) const { return curve[which]; }
	int32_t countDisplays () const { return displayCount; }

	tresult initialize (IUnknown* context) override;
	void notify (ISubject* subject, IMessage& message) override;
	/** "dynamicsType" and "params" {baseRatio, ..., active} as parameter paths. */
	void loadDefinition (const Attributes& attributes) override;
	/** Signals a gathered change; children are not visited. */
	void onIdle () override;
	bool hasIdleWork () const override { return true; }
	/** "CurveDisplay", "CurveMicroDisplay" and "CurveSelectDisplay". */
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;

	// IDynamicsCurve
	void editGain (bool begin) override {}
	void editRatio (bool begin, int32_t index) override;
	void editThreshold (bool begin, int32_t index) override;
	void editKnee (bool begin) override;
	void setGain (float value) override {}
	void setRatio (int32_t index, float value) override;
	void setThreshold (int32_t index, float value) override;
	void setKnee (float value) override;
	float getGain (int32_t index) override { return 0.f; }
	float getRatio (int32_t channel, int32_t index) override;
	float getThreshold (int32_t channel, int32_t index) override;
	float getKnee (int32_t channel) override;
	bool isActive () override;
	int32_t getDynamicsType () override { return dynamicsType; }
	float getRangeLimit () override { return -1000.f; }
	bool usesAlternateHandle () override { return false; }
	bool showsExtraHandle () override { return false; }
	void getLevelRange (float& min, float& max) override;

	// IDisplaySource
	void attachDisplay (IUnknown* display) override { displayCount++; }
	void detachDisplay (IUnknown* display) override { displayCount--; }

private:
	IParameter* curve[kCurveCount] = {};
	int32_t displayCount = 0;
	int32_t dynamicsType = 0;
	bool changePending = false;

	/** The ratio (0..2) or threshold (0..2) parameter; null outside. */
	IParameter* ratio (int32_t index) const;
	IParameter* threshold (int32_t index) const;
	static void edit (IParameter* param, bool begin);
	static void set (IParameter* param, float value);
};
