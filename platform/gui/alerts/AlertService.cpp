/*
 * Keeps one shared count of running alerts and a default caption, both reached through
 * GetAlertService.
 */
#include "platform/gui/AlertService.h"

namespace {

class AlertService final: public IAlertService
{
public:
	void setDefaultCaption (const String& newCaption) override { caption = newCaption; }
	const String& getDefaultCaption () const override { return caption; }

	int32_t countRunning () const override { return running; }
	// An end without a matching begin is ignored at zero, so the count can't go negative.
	void noteRun (bool begins) override
	{
		if (begins)
			running++;
		else if (running > 0)
			running--;
	}

private:
	String caption;
	int32_t running = 0;
};

} // namespace

IAlertService* GetAlertService ()
{
	static AlertService* service = new AlertService;
	return service;
}
