/*
 * Returns the installed services object, or a lazily built default one while none is installed.
 */
#include "speaker/SpeakerAppServices.h"

namespace {

SpeakerAppServices* installed = nullptr;

} // namespace

SpeakerAppServices& SpeakerAppServices::get ()
{
	static SpeakerAppServices standIn;
	return installed ? *installed : standIn;
}

void SpeakerAppServices::install (SpeakerAppServices* services)
{
	installed = services;
}
