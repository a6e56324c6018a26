#include "platform/gui/AlertService.h"

namespace {

class AlertService final: public IAlertService
{
public:
	void setDefaultCaption (const String& newCaption) override { caption = newCaption; }
	const String& getDefaultCaption () const override { return caption; }

private:
	String caption;
};

} // namespace

IAlertService* GetAlertService ()
{
	static AlertService* service = new AlertService;
	return service;
}
