#pragma once
// The client-side model of a crossover (or input filter) block: on top of
// the parameters mirrored from the device it reads a display range and two
// bands from the block's definition (band 0 the high-pass, band 1 the
// low-pass), turns each value of a band's type parameter into a filter type
// code, and computes the band responses the crossover display draws. Any
// change of its parameters is signalled as "curveChanged".

#include "speaker/blocks/IXOverBands.h"

#include "client/RemoteComponent.h"

#include <vector>

struct IParameter;

class XOverComponent: public RemoteComponent,
					  public IXOverBands
{
public:
	DECLARE_CLASS (XOverComponent, RemoteComponent)

	/** The message sent to observers when a parameter changed. */
	static const CString kCurveChanged;
	/** At most this many type codes per band: a type parameter with a larger
	    maximum (a broken description) does not make the table grow further. */
	static constexpr int32_t kMaxTypeCodes = 256;

	struct Band
	{
		IParameter* frequency = nullptr; ///< of the own parameter list, not retained
		IParameter* type = nullptr;
		IParameter* active = nullptr;
		std::vector<int32_t> typeCodes;
	};

	explicit XOverComponent (const String& name = String ());
	XOverComponent (const XOverComponent& other) = default;
	Object* clone () const override { return new XOverComponent (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Every parameter reports its changes here, then the base part runs. */
	tresult initialize (IUnknown* context) override;
	/** "changed" from a parameter becomes "curveChanged" to the observers;
	    anything else is dropped. */
	void notify (ISubject* subject, IMessage& message) override;
	/** "displayRange" {minFreq, maxFreq, minLevel, maxLevel} and "bands", a
	    list of up to two {type, freq, active} parameter paths. */
	void loadDefinition (const Attributes& attributes) override;

	// IXOverBands
	const XOverDisplayRange* getDisplayRange () override { return &range; }
	float getBandFrequency (int32_t band) override;
	int32_t getBandType (int32_t band) override;
	bool isBandActive (int32_t band) override;
	bool getBandResponse (float* out, uint32_t band, int32_t count) override;

	const Band* getBand (int32_t band) const;

private:
	XOverDisplayRange range;
	Band bands[kBandCount];

	void readBand (Band& band, int32_t index, const Attributes& item);
};
