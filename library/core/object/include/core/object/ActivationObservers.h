#pragma once
// Two observers that follow an activatable subject: one enables a signal
// sink while the subject is active, one forwards activation to a target.

#include "core/object/SignalChannels.h"

/** A subject that can tell whether it is active. */
struct IActivatable: IUnknown
{
	virtual bool isActive () = 0;

	static constexpr UID kIID {0x1540261D, 0x0EFD, 0x439B, 0xA0, 0x97, 0x23, 0xF6, 0xF1, 0xD9, 0xAC, 0xD7};

protected:
	~IActivatable () = default;
};

/** What an activation forwarder calls. */
struct IActivationTarget: IUnknown
{
	virtual void activate () = 0;
	virtual void deactivate () = 0;

	static constexpr UID kIID {0x2B82602A, 0x5527, 0x46C8, 0xBD, 0xCB, 0x18, 0x13, 0x08, 0xDA, 0x02, 0x62};

protected:
	~IActivationTarget () = default;
};

/** Base of both: a plain observer of one followed subject (not held). */
class ActivationObserver: public IObserver
{
public:
	ActivationObserver () = default;
	virtual ~ActivationObserver ();
	ActivationObserver (const ActivationObserver&) = delete;
	ActivationObserver& operator= (const ActivationObserver&) = delete;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	void notify (ISubject* subject, IMessage& message) override;

	/** Stops observing the old subject and observes the new one. */
	virtual void setSubject (IUnknown* subject);
	/** The followed subject's is-active answer; false without one. */
	bool isActive () const;

protected:
	IUnknown* subject = nullptr;

	virtual void onActivation (bool active) = 0;
};

/** Enables its sink while the followed subject is active. */
class ActivationSink: public ActivationObserver
{
public:
	explicit ActivationSink (const CString& sinkName);
	~ActivationSink () override;

	SignalSink& getSink () { return sink; }
	void setSubject (IUnknown* subject) override;

protected:
	void onActivation (bool active) override { sink.enable (active); }

private:
	SignalSink sink;
};

/** Calls the target's activate or deactivate as the followed subject does. */
class ActivationForwarder: public ActivationObserver
{
public:
	explicit ActivationForwarder (IActivationTarget* target)
	: target (target)
	{}

protected:
	void onActivation (bool active) override;

private:
	IActivationTarget* target;
};
