#pragma once
// The client model of one parametric EQ block of a device. Its definition
// lists the bands (each a set of device parameters: type, gain, Q,
// frequency, on/off) and the fixed filters shown with them; the component
// binds them by path, answers the EQ curve views (IEqBands), keeps one
// selected band mirrored into the local "selected…" aliases and
// "currentBand", computes each band's curve, and signals the views when a
// band, a filter or the selection changes. Main thread only.

#include "speaker/eq/EqBandFilter.h"

#include "audioviews/displays/IDisplaySource.h"
#include "audioviews/displays/IEqBands.h"
#include "client/RemoteComponent.h"
#include "core/values/String.h"

#include <cstdint>
#include <vector>

struct IAliasParam;

/** The response of one band over any frequency range, with the gain of a
    band that is off taken as 0 dB. */
struct IEqBandResponse: IUnknown
{
	virtual bool getBandResponseInRange (float* values, int32_t band, int32_t count, float minFreq, float maxFreq) = 0;

	static constexpr UID kIID {0x12E8CD04, 0xBE82, 0x462F, 0x8C, 0x96, 0x42, 0xD6, 0xC6, 0x6A, 0xE8, 0xF6};

protected:
	~IEqBandResponse () = default;
};

/** A four-character code, the first letter in the highest byte. */
constexpr uint32_t fourCharCode (const char (&text)[5])
{
	return (uint32_t (uint8_t (text[0])) << 24) | (uint32_t (uint8_t (text[1])) << 16) |
	       (uint32_t (uint8_t (text[2])) << 8) | uint32_t (uint8_t (text[3]));
}

class EQComponent: public RemoteComponent,
				   public IEqBands,
				   public IDisplaySource,
				   public IEqBandResponse
{
public:
	DECLARE_CLASS (EQComponent, RemoteComponent)

	/** The parameters of one band; none is counted, each may be null. */
	struct Band
	{
		IParameter* type = nullptr;
		IParameter* gain = nullptr;
		IParameter* q = nullptr;
		IParameter* freq = nullptr;
		IParameter* active = nullptr;

		bool holds (IParameter* param) const
		{
			return param && (param == type || param == gain || param == q || param == freq || param == active);
		}
	};

	/** A fixed filter: its parameters are found by path at initialize. */
	struct Filter
	{
		int32_t type = EqFilterType::kDefault;
		String freqPath;
		AutoPtr<IParameter> freq;
		String activePath;
		AutoPtr<IParameter> active;
	};

	static constexpr uint32_t kCurrentBandTag = fourCharCode ("CBnd");

	EQComponent ();
	/** Shares the other's parameters; the filters bind their own at initialize. */
	EQComponent (const EQComponent& other);
	~EQComponent () override;
	Object* clone () const override { return new EQComponent (*this); }

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** Registers the creation of the EQ classes by name with the application's
	    extension table, so that the component builder makes them. */
	static void registerClasses ();

	/** The curve of one band shape over minFreq..maxFreq (count points). */
	static void computeResponse (float* out, int32_t count, const EqBandSpec& spec, float minFreq, float maxFreq);

	// Component ---------------------------------------------------------------
	void loadDefinition (const Attributes& attributes) override;
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	tresult paramChanged (IParameter* param) override;
	void paramEdit (IParameter* param, bool begin) override;
	void notify (ISubject* subject, IMessage& message) override;
	bool getProperty (Variant& value, const CString& name) override;
	IUnknown* createView (const CString& name, const Variant& data, const Rect& bounds) override;

	// IEqBands ----------------------------------------------------------------
	int32_t getBandCount () override { return int32_t (bands.size ()); }
	int32_t getBandType (int32_t band) override;
	float getBandFrequency (int32_t band) override;
	float getBandQ (int32_t band) override;
	float getBandGain (int32_t band) override;
	bool isBandActive (int32_t band) override;
	int32_t getSelectedBand () override { return selectedBand; }
	int32_t getCurrentBandValue () override;
	bool getBandResponse (float* values, int32_t band, int32_t count) override;
	void setBandType (int32_t band, int32_t type) override;
	void setBandFrequency (int32_t band, float value) override;
	void setBandQ (int32_t band, float value) override;
	void setBandGain (int32_t band, float value) override;
	void setBandActive (int32_t band, bool state) override;
	void editBand (int32_t band, bool begin) override;
	void onBandActivated (int32_t band, bool state) override {}
	void selectBand (int32_t band) override;
	int32_t getFilterCount () override { return int32_t (filters.size ()); }
	bool getFilterResponse (float* values, int32_t filter, int32_t count) override;
	EqDisplayRange getDisplayRange () override { return displayRange; }
	bool keepsSelection () override { return false; }
	bool isEqOff () override;

	// IDisplaySource ----------------------------------------------------------
	void attachDisplay (IUnknown* display) override { displayCount++; }
	void detachDisplay (IUnknown* display) override { displayCount--; }

	// IEqBandResponse ---------------------------------------------------------
	bool getBandResponseInRange (float* values, int32_t band, int32_t count, float minFreq, float maxFreq) override;

	// Model -------------------------------------------------------------------
	/** The band's record, or an empty one for an index out of range. */
	const Band& getBand (int32_t band) const;
	const Filter* getFilter (int32_t filter) const;
	const EqBandSpec& getBandDefaults () const { return bandDefaults; }
	const EqBandSpec& getFilterDefaults () const { return filterDefaults; }
	const std::vector<int32_t>& getTypeList () const { return typeList; }
	IParameter* getEqOnParam () const { return eqOn; }
	int32_t getDisplayCount () const { return displayCount; }
	/** The first band that holds the parameter, -1 for none. */
	int32_t findBandOfParameter (IParameter* param) const;
	bool hasBandParameter (IParameter* param) const { return findBandOfParameter (param) >= 0; }
	/** The position of the code in the type list; 0 when absent. */
	int32_t findTypeIndex (int32_t code) const;
	bool isFilterInEffect (int32_t filter) const;

	/** The component's own view of a signal: it reaches every observer now. */
	void signalNow (const CString& id);
	void signalNow (const CString& id, int32_t argument);

protected:
	EqBandSpec bandDefaults;
	std::vector<Band> bands;
	EqBandSpec filterDefaults;
	std::vector<Filter> filters;
	IParameter* eqOn = nullptr;
	std::vector<int32_t> typeList;
	EqDisplayRange displayRange {0.f, 0.f, 0.f, 0.f};
	int32_t selectedBand = 0;
	int32_t displayCount = 0;

	IAliasParam* aliases[4] = {}; ///< type, freq, gain, q
	IParameter* currentBand = nullptr;

	void addLocalParameters ();
	void unbindFilters ();
};
