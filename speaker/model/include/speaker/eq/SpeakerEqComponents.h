#pragma once
// The EQ blocks of the speakers, built by class name from the device model:
//
//   TolvaEqComponent      a "reset" switch that restores every stored value,
//                         "eqallon" linkable on the voicing ("dev…") blocks,
//                         the selection kept while the pointer moves;
//   ZeltEqComponent       each band's Q shown in the form of its type, and
//                         stored settings restored in two steps: the band
//                         types at once, the rest after the device has
//                         adapted its ranges to them;
//   ZeltGroupEqComponent  the group EQ of an input channel, which adapts a
//                         band's Q and gain ranges to its type itself;
//   EqCompositeComponent  the bands of several EQ blocks as one band list.

#include "speaker/eq/EQComponent.h"
#include "speaker/eq/EqQFormatter.h"

#include "storage/Attributes.h"

#include <cstdint>
#include <vector>

class SpeakerComponent;

class TolvaEqComponent: public EQComponent
{
public:
	DECLARE_CLASS (TolvaEqComponent, EQComponent)

	static constexpr uint32_t kResetTag = fourCharCode ("rset");

	TolvaEqComponent ();
	TolvaEqComponent (const TolvaEqComponent& other) = default;
	Object* clone () const override { return new TolvaEqComponent (*this); }

	tresult initialize (IUnknown* context) override;
	tresult paramChanged (IParameter* param) override;
	bool keepsSelection () override { return true; }
};

class ZeltEqComponent: public TolvaEqComponent
{
public:
	DECLARE_CLASS (ZeltEqComponent, TolvaEqComponent)

	/** How long after loading a range change still restores the stored values. */
	static constexpr int64_t kRestoreWindow = 2000;

	ZeltEqComponent ();
	ZeltEqComponent (const ZeltEqComponent& other);
	~ZeltEqComponent () override;
	Object* clone () const override { return new ZeltEqComponent (*this); }

	tresult initialize (IUnknown* context) override;
	void notify (ISubject* subject, IMessage& message) override;
	/** Sets only the band types now and keeps the rest for the idle pass
	    that follows the device's next range change. */
	bool load (const Storage& storage) override;
	void onIdle () override;
	bool hasIdleWork () const override { return true; }

	/** The formatter of the band's q, or null. */
	EqQFormatter* getQFormatter (int32_t band) const;
	bool isRestorePending () const { return restorePending; }
	const Attributes& getStash () const { return *stash; }

protected:
	bool restorePending = false;
	std::vector<AutoPtr<EqQFormatter>> qFormatters;
	AutoPtr<Attributes> stash;
	AutoPtr<Object> stashFilter; ///< the filter the stash came with, or null
	int64_t stashTime = 0;

	void applyFormatter (int32_t band);
	/** TolvaEqComponent::load with the filter in the storage's context. */
	bool loadFiltered (const Attributes& attributes, Object* filter);
};

class ZeltGroupEqComponent: public ZeltEqComponent
{
public:
	DECLARE_CLASS (ZeltGroupEqComponent, ZeltEqComponent)

	ZeltGroupEqComponent () = default;
	ZeltGroupEqComponent (const ZeltGroupEqComponent& other) = default;
	Object* clone () const override { return new ZeltGroupEqComponent (*this); }

	void notify (ISubject* subject, IMessage& message) override;

	/** The Q range (by the table of types 0..7, the control keeping its
	    place on the scale) and the gain range of the band whose type this is;
	    the band's parameters carry the tags type, type + 1 (gain), type + 2 (Q). */
	void adaptBandRanges (IParameter* typeParam);
};

class EqCompositeComponent: public EQComponent
{
public:
	DECLARE_CLASS (EqCompositeComponent, EQComponent)

	EqCompositeComponent () = default;
	EqCompositeComponent (const EqCompositeComponent& other) = default;
	~EqCompositeComponent () override;
	Object* clone () const override { return new EqCompositeComponent (*this); }

	/** Builds the speaker's "compeq" from the "CompositeEQ" template when the
	    speaker has both an "eq" and a "notch" block, and gives it the two in
	    that order. */
	static void buildForSpeaker (SpeakerComponent& speaker);

	/** Appends an EQ of the TolvaEqComponent kind (anything else is not
	    added) and watches the parameters of its bands. Not owned. */
	void addSource (EQComponent* source);
	int32_t countSources () const { return int32_t (sources.size ()); }

	void notify (ISubject* subject, IMessage& message) override;
	int32_t getBandCount () override;
	bool getBandResponse (float* values, int32_t band, int32_t count) override;
	bool isBandActive (int32_t band) override;

private:
	std::vector<EQComponent*> sources;
	std::vector<IParameter*> observed;

	/** The source that holds the band and the band's index within it. */
	EQComponent* sourceOf (int32_t band, int32_t& local);
};
