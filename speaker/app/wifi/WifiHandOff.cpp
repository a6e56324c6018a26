/*
 * Passes a network name and password to the speakers when the setup manager asks for it. The
 * speaker manager's kRequestNetworkChange signal reaches onRequest, which reads both texts from
 * the setup parameters and writes them to each speaker able to take them. It holds references to
 * both managers, so it must be destroyed before either of them.
 */
#include "speaker/app/WifiHandOff.h"

#include "speaker/app/NetworkSetupManager.h"
#include "speaker/app/SpeakerNetworkItem.h"
#include "speaker/app/SpeakerNetworkManager.h"

#include "speaker/SpeakerComponent.h"

#include "params/IParameter.h"

namespace {

String textOf (IParameter* param)
{
	// A missing parameter and a value that is not a string both read as empty text.
	String text;
	if (param)
	{
		Variant value = param->getValue ();
		if (value.isString ())
			value.toString (text);
	}
	return text;
}

void setText (IParameter& param, const String& text, bool update)
{
	param.setValue (Variant (text.getObject (), true), update);
}

} // namespace

WifiHandOff::WifiHandOff (SpeakerNetworkManager& speakers, NetworkSetupManager& setup)
: speakers (speakers),
  setup (setup)
{
	slots.add (new MemberSlot<WifiHandOff> (speakers.asSubject (), this, &WifiHandOff::onRequest,
	                                        CString (NetworkSetupManager::kRequestNetworkChange)));
}

void WifiHandOff::onRequest (IMessage&)
{
	handOff (textOf (setup.getParameterByTag (NetworkSetupManager::kSsidTag)),
	         textOf (setup.getParameterByTag (NetworkSetupManager::kPasswordTag)));
}

int32_t WifiHandOff::handOff (const String& ssid, const String& password)
{
	// Counts the speakers written to; those without a component, Wi-Fi settings or one of the
	// three parameters are passed over.
	int32_t count = 0;
	for (int32_t index = 0; index < speakers.countSpeakerItems (); index++)
	{
		SpeakerNetworkItem* item = speakers.getSpeakerItemAt (index);
		SpeakerComponent* speaker = item ? item->getSpeakerComponent () : nullptr;
		if (speaker && handOff (*speaker, ssid, password))
			count++;
	}
	return count;
}

bool WifiHandOff::handOff (SpeakerComponent& speaker, const String& ssid, const String& password)
{
	if (!speaker.getWifiSettings ())
		return false;
	IParameter* ssidParam = speaker.findParameter (CString (kSsidName));
	IParameter* passwordParam = speaker.findParameter (CString (kPasswordName));
	IParameter* joinParam = speaker.findParameter (CString (kJoinName));
	// Checked before the first write, so a speaker gets the whole set or nothing.
	if (!ssidParam || !passwordParam || !joinParam)
		return false;
	// Sent as changes: from empty to the text, and the trigger from 0 to 1.
	setText (*ssidParam, String (), false);
	setText (*passwordParam, String (), false);
	joinParam->setValue (Variant (int64_t (0)), false);
	setText (*ssidParam, ssid, true);
	setText (*passwordParam, password, true);
	// The trigger comes last, when name and password are already in place.
	joinParam->setValue (Variant (int64_t (1)), true);
	// Nothing of it stays here.
	setText (*ssidParam, String (), false);
	setText (*passwordParam, String (), false);
	joinParam->setValue (Variant (int64_t (0)), false);
	return true;
}
