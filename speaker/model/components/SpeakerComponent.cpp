/*
 * Ties one speaker's parameters to its meters, views and derived values. initialize first calls
 * bindParameters to fill the parameter pointers, then builds aliases, extra parameters and meter
 * ballistics on top of them, so that order must hold. Later changes arrive by two routes:
 * paramChanged handles solo, temperature and the meter mode, while notify handles observed
 * subjects such as volume, elastic and ctrl_id. Child components are looked up by name on each
 * call, and a missing one yields null, which callers have to expect.
 */
#include "speaker/SpeakerComponent.h"

#include "speaker/SpeakerAppServices.h"
#include "speaker/blocks/XOverViews.h"
#include "speaker/eq/SpeakerEqComponents.h"

#include "audioviews/meters/LevelMeterDisplay.h"
#include "audioviews/meters/LevelMeterScale.h"
#include "audioviews/meters/MeterDisplayModel.h"
#include "platform/gui/View.h"
#include "core/object/Message.h"
#include "core/values/Variant.h"
#include "params/IAliasParam.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "storage/ValueCurve.h"

#include <cmath>
#include <cstdio>
#include <cstring>

DEFINE_CLASS (SpeakerComponent, RemoteComponent, "SpeakerComponent");

namespace {

// Model names of our subwoofers: a speaker whose "model" is one of them is one.
const char* const kSubwooferModels[] = {"ZS-12",  "ZS-15",  "ZS-18",  "ZS-212", "ZS-118",
                                        "KVS-12", "KVS-15", "KVS-18", "KVS-218"};

// The queried pointer serves only for comparing identity, so its reference is given back before
// the comparison.
bool isParamSubject (ISubject* subject, IParameter* param)
{
	if (param == nullptr || subject == nullptr)
		return false;
	IParameter* candidate = nullptr;
	if (subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&candidate)) != kResultOk ||
	    candidate == nullptr)
		return false;
	candidate->release ();
	return candidate == param;
}

// Returns a borrowed pointer: the reference from queryInterface is already released, so the result
// is good only while the subject lives. Subjects that are no parameters give null.
IParameter* paramOf (ISubject* subject)
{
	IParameter* candidate = nullptr;
	if (subject == nullptr ||
	    subject->queryInterface (IParameter::kIID, reinterpret_cast<void**> (&candidate)) != kResultOk)
		return nullptr;
	candidate->release ();
	return candidate;
}

} // namespace

SpeakerComponent::SpeakerComponent ()
: RemoteComponent (String ("Speaker"))
{}

namespace {

// The getters' times are divided by 1000 before they go to the setters, so a reading of 500 is
// passed on as 0.5. Inversion is not read from the source, so the caller has to supply it.
void copyBallistics (MeterBallistics& to, const MeterBallistics& from, bool inverted)
{
	to.setLevelParam (from.getLevelParam ());
	to.setPeakParam (from.getPeakParam ());
	to.setHoldTime (float (from.getHoldTime ()) / 1000.f);
	to.setReleaseTime (from.getReleaseTime () / 1000.);
	to.setInverted (inverted);
}

} // namespace

SpeakerComponent::SpeakerComponent (const SpeakerComponent& other)
: RemoteComponent (other),
  auxInputParam (other.auxInputParam),
  compMeterParam (other.compMeterParam),
  selectedSource (other.selectedSource),
  inputMute (other.inputMute),
  solo (other.solo),
  auxDeviceParam (other.auxDeviceParam),
  volume (other.volume),
  elastic (other.elastic),
  puronState (other.puronState),
  delay (other.delay),
  threshold (other.threshold),
  id (other.id),
  thermalState (other.thermalState),
  thermalSource (other.thermalSource),
  temperatureSource (other.temperatureSource),
  propertySource (other.propertySource),
  model (other.model),
  peakRms (other.peakRms),
  wifiList (other.wifiList),
  meter (other.meter),
  devMeterModel (other.devMeterModel),
  mainMeterModel (other.mainMeterModel),
  compMeterModel (other.compMeterModel),
  outputCount (other.outputCount)
{
	for (int32_t i = 0; i < kMaxOutputs; i++)
	{
		outputMeterParamsA[i] = other.outputMeterParamsA[i];
		outputMeterParamsB[i] = other.outputMeterParamsB[i];
		outputMeterModels[i] = other.outputMeterModels[i];
	}
	for (int32_t i = 0; i < 3; i++)
		observedParams[i] = other.observedParams[i];

	// The ballistics keep their settings and drive the same meters; the ones
	// that rest at the top are those initialize turned over.
	bool initialized = other.elastic != nullptr;
	copyBallistics (levelBallistics, other.levelBallistics, initialized);
	copyBallistics (devBallisticsA, other.devBallisticsA, false);
	copyBallistics (devBallisticsB, other.devBallisticsB, false);
	copyBallistics (mainBallistics, other.mainBallistics, false);
	copyBallistics (compLevelBallistics, other.compLevelBallistics, false);
	for (int32_t i = 0; i < kMaxOutputs; i++)
	{
		// initialize inverts only the outputs that exist. With an outputCount of 2, entries 0 and
		// 1 are inverted and the rest stay upright. Before initialize none are, which elastic
		// being null tells.
		bool inverted = initialized && i < other.outputCount;
		copyBallistics (outputBallisticsA[i], other.outputBallisticsA[i], inverted);
		copyBallistics (outputBallisticsB[i], other.outputBallisticsB[i], inverted);
		for (int32_t half = 0; half < 2; half++)
			copyBallistics (outputLevelBallistics[i][half], other.outputLevelBallistics[i][half], false);
	}

	// The fields point into the original's tree: each is held, so the copy
	// never reaches a parameter that went with the original.
	IParameter* const fields[] = {
		auxInputParam,     compMeterParam,   selectedSource, inputMute, solo,     auxDeviceParam, volume,
		elastic,           puronState,       delay,          threshold, id,       thermalState,   thermalSource,
		temperatureSource, propertySource,   model,          peakRms,   wifiList, meter,          observedParams[0],
		observedParams[1], observedParams[2]};
	// A parameter pointer added to the class needs an entry in the list above as well, or the copy
	// would keep it without holding a reference.
	for (IParameter* param : fields)
		if (param)
		{
			param->retain ();
			sharedParams.push_back (AutoPtr<IParameter> (param));
		}
	for (int32_t i = 0; i < kMaxOutputs; i++)
		for (IParameter* param : {outputMeterParamsA[i], outputMeterParamsB[i]})
			if (param)
			{
				param->retain ();
				sharedParams.push_back (AutoPtr<IParameter> (param));
			}
}

SpeakerComponent::~SpeakerComponent ()
{
	// Observers come off before anything is released, since unobserve still works with the
	// pointers. Fields that were never bound are null and are passed over.
	unobserve (elastic);
	unobserve (observedVolume);
	unobserve (wifiList);
	for (IParameter* param : observedParams)
		unobserve (param);
	unobserve (puronState);
	unobserve (model);
	// Gives back the reference that initialize took when it began observing the volume.
	if (observedVolume)
		observedVolume->release ();
}

void SpeakerComponent::observe (IParameter* param)
{
	if (param)
		addObserverTo (param, asObserver ());
}

void SpeakerComponent::unobserve (IParameter* param)
{
	if (param)
		removeObserverFrom (param, asObserver ());
}

void SpeakerComponent::enableSolo (bool state)
{
	if (solo)
		solo->enable (state);
}

// Identity ------------------------------------------------------------------

String SpeakerComponent::firstParamText (const char* name)
{
	// Stays empty if the parameter does not exist, so callers cannot tell a missing parameter from
	// an empty one.
	String text;
	if (IParameter* param = getParams ().lookup (CString (name)))
		param->getString (text);
	return text;
}

String SpeakerComponent::getPersistentID ()
{
	return firstParamText ("id");
}

String SpeakerComponent::getCtrlID ()
{
	return firstParamText ("ctrl_id");
}

bool SpeakerComponent::isMaster ()
{
	// A group is known by its master's id, so the speaker whose ctrl_id equals its own id is the
	// master. Slaves carry another speaker's id there.
	return getPersistentID () == getCtrlID ();
}

bool SpeakerComponent::isSubWoofer ()
{
	// Only a text parameter can carry a model name; without one the speaker does not count as a
	// subwoofer.
	if (model == nullptr || model->getType () != IParameter::kString)
		return false;
	String text;
	model->getString (text);
	// The whole text must match: "ZS-12" is found, "ZS-12 X" is not.
	for (const char* name : kSubwooferModels)
		if (text == String (name))
			return true;
	return false;
}

bool SpeakerComponent::isUnplaced ()
{
	return !SpeakerAppServices::get ().anyRoomHolds (*this);
}

int SpeakerComponent::compare (const Object& other) const
{
	// Puts a master ahead of speakers that are not, and orders the rest by id. The constness is
	// cast away because the identity getters are not const, though they only read here.
	auto* self = const_cast<SpeakerComponent*> (this);
	if (self->isMaster ())
		return -1;
	if (!other.canCast (classRecord))
		return RemoteComponent::compare (other);
	auto& speaker = const_cast<SpeakerComponent&> (static_cast<const SpeakerComponent&> (other));
	if (speaker.isMaster ())
		return 1;
	char a[256] = {};
	char b[256] = {};
	self->getPersistentID ().toASCII (a, sizeof (a));
	speaker.getPersistentID ().toASCII (b, sizeof (b));
	int result = std::strcmp (a, b);
	// strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
	return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Children --------------------------------------------------------------------

namespace {

template<class T>
T* childOf (ObjectNode* node, const char* name)
{
	// Accepting a null node lets lookups be nested: if "line" is missing, the search for "ch1"
	// inside it gives null too. A child of the wrong class is treated like a missing one.
	if (node == nullptr)
		return nullptr;
	ObjectNode* child = node->findChild (String (name));
	return child && child->canCast (T::classRecord) ? static_cast<T*> (child) : nullptr;
}

} // namespace

Component* SpeakerComponent::getInputChannel ()
{
	return childOf<Component> (childOf<Component> (this, "line"), "ch1");
}

Component* SpeakerComponent::getOutputChannel (int32_t index)
{
	// Indexes start at 0 and names at 1, so index 0 is "ch1" and 98 is "ch99". The limit keeps the
	// name at two digits, well within the buffer.
	if (index < 0 || index > 98)
		return nullptr;
	char name[8];
	std::snprintf (name, sizeof (name), "ch%d", int (index + 1));
	return childOf<Component> (childOf<Component> (this, "output"), name);
}

UniversalComponent* SpeakerComponent::getEqComponent ()
{
	return childOf<UniversalComponent> (getInputChannel (), "eq");
}

UniversalComponent* SpeakerComponent::getNotchComponent ()
{
	return childOf<UniversalComponent> (getInputChannel (), "notch");
}

UniversalComponent* SpeakerComponent::getInputFilters ()
{
	return childOf<UniversalComponent> (getInputChannel (), "inputfilters");
}

UniversalComponent* SpeakerComponent::getGroupEq ()
{
	return childOf<UniversalComponent> (getInputChannel (), "groupeq");
}

UniversalComponent* SpeakerComponent::getLimiter ()
{
	return childOf<UniversalComponent> (getInputChannel (), "limit");
}

UniversalComponent* SpeakerComponent::getCompressor ()
{
	return childOf<UniversalComponent> (getInputChannel (), "comp");
}

UniversalComponent* SpeakerComponent::getMultiLimiter (int32_t index)
{
	return childOf<UniversalComponent> (getOutputChannel (index), "multilimit");
}

int32_t SpeakerComponent::getOutputCount ()
{
	// Only a count other than zero is kept. While "output" is missing or empty each call looks
	// again, so asking too early does not fix the count at 0. More children than kMaxOutputs are
	// cut off, because the count bounds loops over arrays of that size.
	if (outputCount != 0)
		return outputCount;
	if (ObjectNode* outputs = findChild (String ("output")))
	{
		int32_t count = outputs->countChildren ();
		outputCount = count < kMaxOutputs ? count : kMaxOutputs;
	}
	return outputCount;
}

// Initialize --------------------------------------------------------------------

tresult SpeakerComponent::initialize (IUnknown* context)
{
	// Must come first: the aliases, the elastic range, the observers and the meters below all read
	// pointers that this call sets.
	bindParameters ();

	ParamContainer& list = getParams ();
	Component* input = getInputChannel ();
	for (int32_t i = 0; i < getOutputCount (); i++)
	{
		// Each output's "pregainAlias" is pointed at a parameter of the input channel: "ch1" gets
		// tag 100, "ch2" gets tag 101, and so on. Outputs lacking either side are skipped.
		IParameter* source = input ? input->getParameterByTag (uint32_t (100 + i)) : nullptr;
		Component* output = getOutputChannel (i);
		IParameter* alias = output ? output->findParameter ("pregainAlias") : nullptr;
		IAliasParam* aliasInterface = nullptr;
		if (source && alias &&
		    alias->queryInterface (IAliasParam::kIID, reinterpret_cast<void**> (&aliasInterface)) == kResultOk)
		{
			aliasInterface->setOriginal (source);
			aliasInterface->release ();
		}
	}

	if (IAliasParam* selected = list.addAlias ("selected", 0))
		selected->setOriginal (selectedSource);
	if (IAliasParam* temperature = list.addAlias ("temperature", 0))
		temperature->setOriginal (temperatureSource);
	float low = volume ? volume->getMin ().asFloat32 () : 0.f;
	float high = volume ? volume->getMax ().asFloat32 () : 0.f;
	float width = high - low;
	// elastic reaches one full volume width beyond both ends. For a volume of -60 to 10 the width
	// is 70, so elastic runs from -130 to 80. Without a volume the range is 0 to 0.
	elastic = list.addFloat ("elastic", 0, double (low - width), double (high + width));

	observe (elastic);
	if (volume)
	{
		// Kept apart from the volume field and with its own reference, so the destructor can still
		// remove the observer from the very parameter it was added to.
		observedVolume = volume;
		observedVolume->retain ();
		observe (observedVolume);
	}
	observe (puronState);
	for (IParameter* param : observedParams)
		observe (param);

	for (int32_t i = 0; i < getOutputCount (); i++)
	{
		for (auto* pair : {&outputBallisticsA[i], &outputBallisticsB[i]})
		{
			// Ballistics A follow the A parameters and ballistics B the B parameters of the same
			// output. If this setup changes, the copy constructor's choice of inverted meters has
			// to change with it.
			pair->setLevelParam (pair == &outputBallisticsA[i] ? outputMeterParamsA[i] : outputMeterParamsB[i]);
			pair->setInverted (true);
			pair->setReleaseTime (0.5);
		}
	}
	levelBallistics.setLevelParam (compMeterParam);
	levelBallistics.setInverted (true);
	levelBallistics.setReleaseTime (0.5);

	solo = list.addParam ("solo", 0);
	if (solo)
	{
		solo->setFlag (IParameter::kStorable, true);
		solo->setFlag (IParameter::kPublic, true);
	}
	meter = list.addFloat ("meter", 0, 0., 1.);
	thermalState = list.addFloat ("thermalstate", 0, 0., 1.);
	static const char* const kCommandParams[][2] = {
		{"volumeUp", "Increase Volume"},      {"volumeDown", "Decrease Volume"}, {"volumeUnity", "Volume Unity"},
		{"delayUp", "Increase Delay"},        {"delayDown", "Decrease Delay"},   {"threshUp", "Increase Threshold"},
		{"threshDown", "Decrease Threshold"}, {"resetEQ", "Reset EQ"},           {"factoryReset", "Factory Reset"}};
	// Column 0 is the parameter's name and column 1 the command. The command must be spelled as in
	// the "Speaker" command table.
	for (const auto& row : kCommandParams)
		list.addCommand ("Speaker", row[1], row[0], 0);
	id = list.addString ("id", 0);
	peakRms = list.addList ("peakrms", 0);
	IListParam* items = nullptr;
	if (peakRms && peakRms->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&items)) == kResultOk)
	{
		items->addString (String ("Peak"), -1);
		items->addString (String ("RMS"), -1);
		items->release ();
	}
	// Set after both entries are added, so that the list already holds the one that value 1
	// selects.
	if (peakRms)
		peakRms->setValue (Variant (int32_t (1)), false);

	EqCompositeComponent::buildForSpeaker (*this);

	model = list.lookup ("model");
	observe (model);

	return Component::initialize (nullptr);
}

// Changes ----------------------------------------------------------------------

tresult SpeakerComponent::paramChanged (IParameter* param)
{
	// A solo change matters only while a room is active and holds this speaker. Solo is then a
	// matter for the room: a non-zero value solos this speaker there, and 0 clears the solo.
	if (param && param == solo)
	{
		SpeakerAppServices& services = SpeakerAppServices::get ();
		if (services.hasActiveRoom ())
		{
			if (services.activeRoomHolds (*this))
			{
				if (solo->getValue ().asInt () != 0)
					services.soloSpeaker (*this);
				else
					services.clearSolo (true);
			}
			std::printf ("solo val: %.2f\n", solo->getValue ().asFloat ());
		}
	}
	else if (param && param == thermalSource)
		applyThermalState ();
	else if (param && param == peakRms)
		applyMeterMode ();
	return RemoteComponent::paramChanged (param);
}

void SpeakerComponent::applyThermalState ()
{
	if (thermalSource == nullptr || thermalState == nullptr)
		return;
	float t = thermalSource->getValue ().asFloat32 ();
	// Both limits are exclusive and the higher one is tested first: 71 gives 1, 70 and 65 give
	// 0.5, and 64 gives 0.
	float state = t > 70.f ? 1.f : (t > 64.f ? 0.5f : 0.f);
	thermalState->setValue (Variant (double (state)), false);
}

void SpeakerComponent::notify (ISubject* subject, IMessage& message)
{
	const CString& message_id = message.getID ();
	if (message_id == "changed")
	{
		if (isParamSubject (subject, observedVolume))
		{
			// A volume change is copied to elastic unless elastic caused it. Copying back then
			// would overwrite a position beyond the volume's own range with the volume's value.
			// Clearing the flag afterwards lets the next outside change through.
			if (!elasticSyncing && elastic)
				elastic->setValue (observedVolume->getValue (), true);
			elasticSyncing = false;
		}
		else if (isParamSubject (subject, elastic))
		{
			float v = elastic->getValue ().asFloat32 ();
			// Must be set before the write below, as that write can bring the volume's own
			// notification, which looks at the flag.
			elasticSyncing = true;
			if (volume)
				volume->setValue (Variant (double (v)), true);
		}
		else if (isParamSubject (subject, propertySource) || isParamSubject (subject, wifiList) ||
		         isParamSubject (subject, puronState))
			signalPropertyChange ();
		// Recognized by name rather than by a stored pointer, so the subclass only has to observe
		// the parameter. The group is updated before the property change is signalled, so
		// listeners see the new links.
		if (IParameter* param = paramOf (subject))
			if (param->getName () == "ctrl_id")
			{
				onCtrlIdChanged ();
				signalPropertyChange ();
			}
	}
	else if (message_id == "rangeChanged" && isParamSubject (subject, wifiList))
		signalPropertyChange ();
	RemoteComponent::notify (subject, message);
}

void SpeakerComponent::signalPropertyChange ()
{
	Message message ("propertyChanged");
	signal (message);
}

// Properties and views -----------------------------------------------------------

bool SpeakerComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "anyWifiVisible")
	{
		bool visible = false;
		if (wifiList)
		{
			String text;
			// Asks for the text of entry 0 instead of the selected one. If that text is empty, the
			// list counts as having no network to show.
			wifiList->toString (text, Variant (int32_t (0)));
			visible = !text.isEmpty ();
		}
		value = Variant (int32_t (visible));
		return true;
	}
	if (name == "isSubWoofer")
	{
		value = Variant (int32_t (isSubWoofer ()));
		return true;
	}
	if (name == "isPuron")
	{
		// A missing parameter reads as 0, the same as one that is off.
		value = Variant (int32_t (puronState && puronState->getValue ().asInt () != 0));
		return true;
	}
	if (name == "developerMode")
	{
		value = Variant (int32_t (0));
		return true;
	}
	return RemoteComponent::getProperty (value, name);
}

IUnknown* SpeakerComponent::createView (const CString& name, const Variant& data, const Rect& bounds)
{
	// The crossover views get the first chance at the name; only names they do not take are
	// checked against the meters.
	if (IUnknown* view = createCrossoverView (*this, name, bounds))
		return view;
	const char* text = name.str ();
	MeterDisplayModel* source = nullptr;
	if (std::strstr (text, "MeterDisplay"))
	{
		// The exact names are tested before the last character. Any other name containing
		// "MeterDisplay" must end in 1 to 4, which selects output 0 to 3: "XMeterDisplay3" shows
		// output 2, while "XMeterDisplay5" gives no view.
		size_t length = std::strlen (text);
		char last = length ? text[length - 1] : 0;
		if (std::strcmp (text, "MeterDisplay") == 0)
			source = getMainMeterModel (true);
		else if (std::strcmp (text, "DevMeterDisplay") == 0)
			source = getDevMeterModel (true);
		else if (last >= '1' && last <= '4')
			source = getOutputMeterModel (last - '1', true);
		else
			return nullptr;
	}
	else if (name == "CompLevelMeter")
		source = getCompMeterModel (true);
	else if (name == "MeterScale")
	{
		auto* scale = new LevelMeterScale (mainMeterModel, bounds);
		return scale->getView ();
	}
	if (source == nullptr)
		return nullptr;
	auto* display = new LevelMeterDisplay (source, bounds, true);
	return display->getView ();
}
