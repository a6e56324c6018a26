#include "speaker/ZeltSpeakerComponent.h"

#include "speaker/MeterDecoding.h"
#include "speaker/SpeakerRootComponent.h"

#include "client/UniversalComponentBuilder.h"
#include "core/values/Variant.h"
#include "params/IListParam.h"
#include "params/IParameter.h"
#include "platform/system/SystemTicks.h"

#include <cstring>

DEFINE_CLASS (ZeltSpeakerComponent, SpeakerComponent, "ZeltSpeakerComponent");

namespace {

IParameter* tagOf (Component* component, uint32_t tag)
{
	return component ? component->getParameterByTag (tag) : nullptr;
}

bool isListParam (IParameter* param)
{
	IListParam* list = nullptr;
	if (param == nullptr || param->queryInterface (IListParam::kIID, reinterpret_cast<void**> (&list)) != kResultOk)
		return false;
	list->release ();
	return true;
}

struct ZeltSink: MeterDecoding::Sink
{
	ZeltSpeakerComponent& speaker;
	int64_t now;
	ZeltSink (ZeltSpeakerComponent& speaker, int64_t now)
	: speaker (speaker),
	  now (now)
	{}
	void onValue (uint32_t meterId, uint32_t groupId, int32_t index, float level) override
	{
		speaker.onMeterValue (meterId, groupId, index, now, level);
	}
};

} // namespace

ZeltSpeakerComponent::ZeltSpeakerComponent (const char* templateName)
{
	SpeakerRootComponent::definitionsBuilder ().buildFromTemplate (this, templateName ? templateName : "",
	                                                               RemoteComponent::classRecord);
}

void ZeltSpeakerComponent::bindParameters ()
{
	selectedSource = getParameterByTag (10);
	auxDeviceParam = getParameterByTag (20);
	temperatureSource = getParameterByTag (23);
	thermalSource = getParameterByTag (24);
	puronState = getParameterByTag (39);
	threshold = tagOf (getLimiter (), 1);
	observedParams[2] = getParameterByTag (32);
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
	if (UniversalComponent* compressor = getCompressor ())
		compMeterParam = compressor->getParameterByTag (8);
	propertySource = getParameterByTag (30);
	if (propertySource)
		propertySource->setFlag (IParameter::kNotifyController, true);
	if (IParameter* led = getParameterByTag (21))
		led->setFlag (IParameter::kStorable, false);
	IParameter* networks = getParameterByTag (27);
	wifiList = isListParam (networks) ? networks : nullptr;
	if (wifiList)
	{
		wifiList->setFlag (IParameter::kNotifyController, true);
		observe (wifiList);
	}
	for (uint32_t tag = 46; tag <= 49; tag++)
		if (IParameter* link = getParameterByTag (tag))
			link->setFlag (IParameter::kNotifyController, true);
	observe (findParameter ("ctrl_id"));
}

bool ZeltSpeakerComponent::getProperty (Variant& value, const CString& name)
{
	if (name == "family")
	{
		String text ("WQ");
		value = Variant (text.getObject (), true);
		return true;
	}
	if (name == "validPersistentID")
	{
		String identity = getPersistentID ();
		value = Variant (int32_t (identity.index (String ("00:00:00")) != 0));
		return true;
	}
	return SpeakerComponent::getProperty (value, name);
}

void ZeltSpeakerComponent::onMeterEvent (const ZqEventRecord& record)
{
	ZeltSink sink (*this, GetSystemTicks ());
	MeterDecoding::decode (record, sink);
}

void ZeltSpeakerComponent::onMeterValue (uint32_t meterId, uint32_t groupId, int32_t index, int64_t now, float value)
{
	using namespace MeterDecoding;
	float decibels = levelToDb (value);
	if (meterId == kLevels)
	{
		if (groupId == 0)
		{
			// The main meter shows 0 dB at its +6 dB mark.
			MeterDisplayModel* main = getMainMeterModel (true);
			mainBallistics.process (modelPosition (*main, decibels + 6.f), now);
		}
		else if (groupId == 4)
		{
			int32_t outputs = getOutputCount ();
			if (outputs == 0)
				return;
			int32_t o = index % outputs;
			int32_t half = index / outputs;
			if (o > 3 || half > 1)
				return;
			if (MeterDisplayModel* output = getOutputMeterModel (o, false))
				outputLevelBallistics[o][half].process (modelPosition (*output, decibels), now);
		}
		else if (groupId == 9)
		{
			if (index == 0 && compMeterModel)
				compLevelBallistics.process (modelPosition (*compMeterModel, decibels), now);
			else if (index <= 1 && devMeterModel)
				(index == 0 ? devBallisticsA : devBallisticsB).process (modelPosition (*devMeterModel, decibels), now);
		}
	}
	else if (meterId == kReduction)
	{
		if (compMeterParam)
			levelBallistics.process (paramPosition (*compMeterParam, decibels), now);
	}
	else if (meterId == kCompReduction)
	{
		if (index <= 3 && outputMeterParamsB[index])
			outputBallisticsB[index].process (paramPosition (*outputMeterParamsB[index], decibels), now);
	}
	else if (meterId == kLimitReduction)
	{
		if (index <= 3 && outputMeterParamsA[index])
		{
			float low = outputMeterParamsA[index]->getMin ().asFloat32 ();
			float limited = decibels > low ? decibels : low;
			outputBallisticsA[index].process (paramPosition (*outputMeterParamsA[index], limited), now);
		}
	}
}
