#pragma once
// The service manager of the system layer: starts the system's services when
// the application has started and stops them when it shuts down. The
// stand-in runs no services of its own; it keeps whether they run.

struct IServiceManager
{
	virtual void start () = 0;
	virtual void stop () = 0;
	virtual bool isRunning () const = 0;

protected:
	~IServiceManager () = default;
};

/** The one service manager of the process; never null, never released. */
IServiceManager* GetServiceManager ();
