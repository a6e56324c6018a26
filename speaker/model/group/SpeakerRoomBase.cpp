/*
 * Abstract class derived directly from Component, constructed with a default String.
 */
#include "speaker/group/SpeakerRoomBase.h"

DEFINE_CLASS_ABSTRACT (SpeakerRoomBase, Component, "SpeakerRoomBase");

SpeakerRoomBase::SpeakerRoomBase ()
: Component (String ())
{}
