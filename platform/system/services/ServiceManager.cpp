/*
 * Keeps a running flag that start sets and stop clears. Each call is traced, even one that leaves
 * the flag as it was.
 */
#include "platform/system/ServiceManager.h"

#include "platform/system/ServiceTrace.h"

namespace {

class ServiceManager: public IServiceManager
{
public:
	void start () override
	{
		ServiceTrace::record ("ServiceManager::start");
		running = true;
	}

	void stop () override
	{
		ServiceTrace::record ("ServiceManager::stop");
		running = false;
	}

	bool isRunning () const override { return running; }

private:
	bool running = false;
};

} // namespace

IServiceManager* GetServiceManager ()
{
	static ServiceManager* manager = new ServiceManager;
	return manager;
}
