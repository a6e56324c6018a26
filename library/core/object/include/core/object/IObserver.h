#pragma once
// The observer protocol: subjects that announce messages and the observers
// that receive them. The system layer's signal handler keeps the
// registrations and delivers deferred signals and posted messages.

#include "core/portable/IUnknown.h"

struct IMessage;
struct IObserver;

struct ISubject: IUnknown
{
	virtual void addObserver (IObserver* observer) = 0;
	virtual void removeObserver (IObserver* observer) = 0;
	/** Delivers the message to every observer before it returns. */
	virtual void signal (IMessage& message) = 0;
	/** Delivers the message later; takes over one reference of it. */
	virtual void deferSignal (IMessage* message) = 0;

	static constexpr UID kIID {0xDEFB56D5, 0x495E, 0x4F17, 0x9D, 0x52, 0xFA, 0xD4, 0x8B, 0x2F, 0xC8, 0x71};

protected:
	~ISubject () = default;
};

struct IObserver: IUnknown
{
	/** The subject is null for a message posted to this observer. */
	virtual void notify (ISubject* subject, IMessage& message) = 0;

	static constexpr UID kIID {0xFBB66AB6, 0xCDF0, 0x4E39, 0x8E, 0x8E, 0x0C, 0xB9, 0x9F, 0x06, 0x2C, 0x46};

protected:
	~IObserver () = default;
};
