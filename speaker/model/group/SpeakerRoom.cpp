/*
 * Abstract component class whose constructor hands Component a default-constructed String.
 */
#include "speaker/group/SpeakerRoom.h"

DEFINE_CLASS_ABSTRACT (SpeakerRoom, Component, "SpeakerRoom");

SpeakerRoom::SpeakerRoom ()
: Component (String ())
{}
