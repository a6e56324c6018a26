/*
 * Keeps the state of the help system in memory: whether help is showing, the current quick help
 * and the topics asked for. Showing a topic only appends it to a list that callers can read back,
 * and nothing is displayed here. HelpInfo is the counted text object that can be passed in as a
 * quick help description.
 */
#include "platform/gui/HelpManager.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"

namespace {

class HelpInfo: public RefCounted,
				public IHelpInfo,
				public IHelpDescription
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IHelpInfo, IHelpDescription> (this, iid, object);
	}
	// Both interfaces declare the counting methods, so they are forwarded to the one count in
	// RefCounted.
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	void setText (const String& newText) override { text = newText; }
	const String& getText () const override { return text; }

private:
	String text;
};

class HelpManager: public IHelpManager
{
public:
	bool isShowingHelp () const override { return showing; }
	void showQuickHelp (IHelpDescription* description) override
	{
		// Replaces the description shown before. The count goes up with every call, even for null,
		// and clearQuickHelp does not lower it.
		shown = AutoPtr<IHelpDescription>::shared (description);
		count++;
	}
	void clearQuickHelp () override { shown = nullptr; }
	void showHelpTopic (const String& topic) override
	{
		topics.push_back (MutableCString (topic, TextEncoding::kUTF8).str ());
	}
	// Logged among the topics under a fixed marker, so the order of both kinds of request is kept.
	void showContextHelp () override { topics.push_back ("(context)"); }
	const std::vector<std::string>& getOpenedTopics () const override { return topics; }

	void setShowingHelp (bool on) override { showing = on; }
	// No reference is added: the pointer is good only while the manager holds the description,
	// until the next show, clear or reset.
	IHelpDescription* getQuickHelp () const override { return shown.get (); }
	int32_t countQuickHelps () const override { return count; }
	void reset () override
	{
		showing = false;
		shown = nullptr;
		count = 0;
		topics.clear ();
	}

private:
	bool showing = false;
	AutoPtr<IHelpDescription> shown;
	int32_t count = 0;
	std::vector<std::string> topics;
};

} // namespace

IHelpManager* GetHelpManager ()
{
	// Never destroyed: a shown description may outlive static destruction order.
	static HelpManager* manager = new HelpManager;
	return manager;
}

namespace HelpClasses {

IHelpInfo* createHelpInfo ()
{
	// The new object's first reference goes to the caller, who must release it.
	return new HelpInfo;
}

} // namespace HelpClasses
