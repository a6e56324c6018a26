/*
 * Keeps the application's identity in one object made on first use. One call replaces company,
 * title and flags together, and the string getters return references into the object, so a later
 * call changes what they show.
 */
#include "platform/system/SystemIdentity.h"

namespace {

class SystemService final: public ISystem
{
public:
	void setApplicationIdentity (const String& newCompany, const String& newTitle, uint32_t newFlags) override
	{
		company = newCompany;
		title = newTitle;
		flags = newFlags;
	}

	const String& getCompany () const override { return company; }
	const String& getTitle () const override { return title; }
	uint32_t getFlags () const override { return flags; }

private:
	String company;
	String title;
	uint32_t flags = 0;
};

} // namespace

ISystem* GetSystem ()
{
	// Never destroyed: late exit code may still ask for the identity.
	static SystemService* system = new SystemService;
	return system;
}
