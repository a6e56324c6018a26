#pragma once
// The thread pool of the system layer. The program hands it no work: the
// stand-in keeps no threads, and only its shut-down at exit is asked of it.

struct IThreadPool
{
	/** Ends the pool's work; later calls do nothing more. */
	virtual void shutdown () = 0;
	virtual bool isShutDown () const = 0;

protected:
	~IThreadPool () = default;
};

/** The one thread pool of the process; never null, never released. */
IThreadPool* GetThreadPool ();
