#pragma once
// A speaker list item whose root mirrors a Zelt J5 speaker built from the
// speaker definitions and, like the program's speaker root, subscribes again
// when its connection is retried.

#include "PeerHarness.h"

#include "client/MessageAttributes.h"
#include "client/UniversalComponentBuilder.h"
#include "params/IParameter.h"
#include "storage/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace NetworkListTest {

inline const char* const kDefinitions = ZC_SOURCE_DIR "/speaker/model/resources/tolvadefs.xml";

inline UniversalComponentBuilder& definitions ()
{
	static AutoPtr<UniversalComponentBuilder> builder = [] {
		AutoPtr<UniversalComponentBuilder> made (new UniversalComponentBuilder);
		Url url;
		url.setNativePathUTF8 (kDefinitions, Url::kFile);
		EXPECT_TRUE (made->loadModelFromUrl (url));
		return made;
	}();
	return *builder;
}

/** A kept-alive item whose root mirrors a Zelt J5 speaker and, like the
    program's speaker root, subscribes again when the connection is retried. */
class MirroringItem: public KeptAliveItem
{
public:
	MirroringItem (ServerDescription* description, INetworkManager& network, IFileTransferManager& transfers)
	: KeptAliveItem (description, network, transfers)
	{
		auto* speaker = new RemoteComponent (String ("Speaker"));
		root->addComponent (speaker);
		EXPECT_TRUE (definitions ().buildFromTemplate (static_cast<IObject*> (speaker), "ZeltSpeaker",
		                                               RemoteComponent::classRecord));
	}
	void onNetworkError (int32_t code) override
	{
		SpeakerItem::onNetworkError (code);
		if (code == NetworkErrorRecord::kConnectionRetried)
		{
			MessageAttributes message;
			root->onSubscriptionLost (message);
		}
	}
	std::string text (const char* path)
	{
		String value;
		if (IParameter* param = root->findParameterByPath (String (path)))
			param->toString (value, param->getValue ());
		return ascii (value);
	}
};

using MirroringManager = SpeakerListManager<MirroringItem>;

} // namespace NetworkListTest
