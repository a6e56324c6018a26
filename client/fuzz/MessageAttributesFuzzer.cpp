// A device message of any bytes in any of the four encodings (JM, UB, ZM, ZB)
// decodes into a message or into an empty one, within the expansion cap, and
// whatever it decodes into encodes again and decodes once more.
//
// Input: a code byte (its low two bits choose the encoding), then the bytes.

#include "client/MessageAttributes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	static const uint32_t kCodes[] = {JsonMessageEvent::kType, BinaryJsonMessageEvent::kType,
	                                  CompressedJsonMessageEvent::kType, CompressedBinaryJsonMessageEvent::kType};
	BlobEvent event {};
	event.type = kCodes[data[0] & 3];
	event.size = sizeof (JsonMessageEvent);
	event.a = 1;
	event.b = 2;
	event.data = data + 1;
	event.length = uint32_t (size - 1);

	AutoPtr<MessageAttributes> message (new MessageAttributes (event));
	(void)message->getId ();
	(void)message->getUrl ();
	if (message->getArgCount () != 2 || message->getArg (0).asInt () != 1 || message->getArg (7).asInt () != 2)
		std::abort ();

	MessageEvent again;
	message->serialize (again, kCodes[(data[0] >> 2) & 3]);
	AutoPtr<MessageAttributes> back (new MessageAttributes (again.record));
	if (back->countAttributes () != message->countAttributes ())
		std::abort ();
	return 0;
}
