#pragma once
// The input channel block: a user's unmute of the input ends the solo of
// the active room the speaker application shows.

#include "client/RemoteComponent.h"

class InputComponent: public RemoteComponent
{
public:
	DECLARE_CLASS (InputComponent, RemoteComponent)

	/** The tag of the input mute. */
	static constexpr uint32_t kMuteTag = 3;

	explicit InputComponent (const String& name = String ())
	: RemoteComponent (name)
	{}
	InputComponent (const InputComponent& other) = default;
	Object* clone () const override { return new InputComponent (*this); }
	void notify (ISubject*, IMessage&) override {}

	/** An unmute under the user's edit, with an active room: the room's solo
	    is cleared and its "muteAll" reset; then the base part. */
	tresult paramChanged (IParameter* param) override;
};
