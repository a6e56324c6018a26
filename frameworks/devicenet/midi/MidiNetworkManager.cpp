#include "midi/MidiNetworkManager.h"

namespace ZQ {

MidiNetworkManager& MidiNetworkManager::instance ()
{
	static MidiNetworkManager manager;
	return manager;
}

} // namespace ZQ
