/*
 * Connects a speaker model to its parameters and distributes its meter events. The constructor
 * builds the component tree from a template, and bindParameters looks up by tag the parameters
 * used later. Each meter event is decoded into single values, which pass through KVSink to
 * onMeterValue; there they are converted to a position and fed to the ballistics of the matching
 * meter.
 */
#include "speaker/KVSpeakerComponent.h"

#include "speaker/MeterDecoding.h"
#include "speaker/SpeakerRootComponent.h"

#include "client/UniversalComponentBuilder.h"
#include "core/values/Variant.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/system/SystemTicks.h"

DEFINE_CLASS (KVSpeakerComponent, SpeakerComponent, "KVSpeakerComponent");

namespace {

// Passes decoded values on to the speaker. The time is taken once per event, so all values of one
// event carry the same timestamp.
struct KVSink: MeterDecoding::Sink
{
	KVSpeakerComponent& speaker;
	int64_t now;
	KVSink (KVSpeakerComponent& speaker, int64_t now)
	: speaker (speaker),
	  now (now)
	{}
	void onValue (uint32_t meterId, uint32_t groupId, int32_t index, float level) override
	{
		speaker.onMeterValue (groupId, index, meterId == MeterDecoding::kReduction, now, level);
	}
};

} // namespace

KVSpeakerComponent::KVSpeakerComponent ()
{
	SpeakerRootComponent::definitionsBuilder ().buildFromTemplate (this, "Speaker", RemoteComponent::classRecord);
}

void KVSpeakerComponent::bindParameters ()
{
	selectedSource = getParameterByTag (9);
	auxDeviceParam = getParameterByTag (19);
	temperatureSource = getParameterByTag (22);
	thermalSource = getParameterByTag (23);
	puronState = getParameterByTag (33);
	UniversalComponent* limiter = getLimiter ();
	// A missing limiter clears the threshold, whereas a missing input channel below leaves the
	// input pointers as they were.
	threshold = limiter ? limiter->getParameterByTag (1) : nullptr;
	// The slots of observedParams are filled from two places: slot 2 from the speaker itself, 0
	// and 1 from the input channel.
	observedParams[2] = getParameterByTag (30);
	if (Component* input = getInputChannel ())
	{
		auxInputParam = input->getParameterByTag (8);
		inputMute = input->getParameterByTag (3);
		volume = input->getParameterByTag (1);
		observedParams[0] = input->getParameterByTag (2);
		delay = input->getParameterByTag (4);
		observedParams[1] = input->getParameterByTag (5);
	}
	for (int32_t i = 0; i < getOutputCount (); i++)
		if (Component* output = getOutputChannel (i))
		{
			outputMeterParamsA[i] = output->getParameterByTag (11);
			outputMeterParamsB[i] = output->getParameterByTag (10);
		}
	propertySource = getParameterByTag (27);
	if (propertySource)
		propertySource->setFlag (IParameter::kNotifyController, true);
	if (IParameter* stored = getParameterByTag (20))
		stored->setFlag (IParameter::kStorable, false);
	IParameter* networks = getParameterByTag (26);
	IListParam* list = nullptr;
	// The query only tests whether the parameter is a list. The reference it returns is released
	// at once, and the parameter pointer is what is kept.
	if (networks && networks->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&list)) == kResultOk)
	{
		list->release ();
		wifiList = networks;
		wifiList->setFlag (IParameter::kNotifyController, true);
		observe (wifiList);
	}
	else
		wifiList = nullptr;
}

bool KVSpeakerComponent::getProperty (Variant& value, const CString& name)
{
	// Answers the family name here and leaves other properties to the base class.
	if (name == "family")
	{
		String text ("KV");
		value = Variant (text.getObject (), true);
		return true;
	}
	return SpeakerComponent::getProperty (value, name);
}

void KVSpeakerComponent::onMeterEvent (const ZqEventRecord& record)
{
	KVSink sink (*this, GetSystemTicks ());
	MeterDecoding::decode (record, sink);
}

void KVSpeakerComponent::onMeterValue (uint32_t groupId, int32_t index, bool isReduction, int64_t now, float value)
{
	// Only groups 0 and 4 are shown, with channel indexes up to 3; other values are dropped.
	if (index > 3 || (groupId != 0 && groupId != 4))
		return;
	float decibels = levelToDb (value);
	if (isReduction)
	{
		// Group 4 drives the parameters bound from tag 11 and group 0 those from tag 10. The same
		// choice selects the ballistics below, so the two must stay paired.
		IParameter* target = groupId == 4 ? outputMeterParamsA[index] : outputMeterParamsB[index];
		if (target)
			(groupId == 4 ? outputBallisticsA[index] : outputBallisticsB[index])
				.process (paramPosition (*target, decibels), now);
	}
	else if (groupId == 4)
	{
		MeterDisplayModel* output = getOutputMeterModel (index, false);
		// Without a display model there is no scale to convert to, so the raw value is used rather
		// than the decibels.
		float position = output ? modelPosition (*output, decibels) : value;
		// One level feeds both ballistics of the output, which therefore receive identical input.
		outputLevelBallistics[index][0].process (position, now);
		outputLevelBallistics[index][1].process (position, now);
	}
	else
	{
		MeterDisplayModel* main = getMainMeterModel (false);
		// The index is not used here: group 0 levels of any accepted channel go into the one main
		// meter.
		mainBallistics.process (main ? modelPosition (*main, decibels) : value, now);
	}
}
