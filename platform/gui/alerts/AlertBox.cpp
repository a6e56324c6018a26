#include "platform/gui/AlertBox.h"
#include "platform/gui/AlertService.h"
#include "platform/gui/ScreenHooks.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Object.h"
#include "platform/system/PlugInManager.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <utility>

namespace {

// Main thread only, as every call of the GUI layer.
std::vector<AlertRecord> runs;
std::deque<int32_t> answers;
bool creationEnabled = true;
std::function<void (const AlertRecord&)> duringRun;

std::string utf8 (const String& text)
{
	std::vector<char> buffer (size_t (text.length ()) * 4 + 1);
	text.toCString (TextEncoding::kUTF8, buffer.data (), int32_t (buffer.size ()));
	return buffer.data ();
}

/** Control characters of a text as spaces, so that one alert stays one line. */
std::string oneLine (std::string text)
{
	for (char& c : text)
		if (static_cast<unsigned char> (c) < 0x20 || c == 0x7F)
			c = ' ';
	return text;
}

class AlertBox: public Object,
				public IAlertBox
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IAlertBox> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setText (const String& text, int32_t type) override
	{
		record.text = utf8 (text);
		record.question = false;
		record.typeOrKind = type;
	}

	void setQuestion (const String& text, int32_t kind) override
	{
		record.text = utf8 (text);
		record.question = true;
		record.typeOrKind = kind;
	}

	int32_t runModal () override
	{
		if (!answers.empty ())
		{
			record.answer = answers.front ();
			answers.pop_front ();
		}
		else
			record.answer = record.question ? kAlertRefused : 0;
		std::fprintf (stderr, "%s %d: %s\n", record.question ? "question" : "alert", int (record.typeOrKind),
		              oneLine (record.text).c_str ());
		runs.push_back (record);
		if (duringRun)
		{
			// Copied: the hook may be replaced while it runs.
			std::function<void (const AlertRecord&)> act = duringRun;
			act (record);
		}
		return record.answer;
	}

private:
	AlertRecord record;
};

/** Every box made through the alert class: one alert at a time, so that
    none hides another's text. A box runs while no other is up; a message
    asked meanwhile (an autosave that fails while a question waits) waits
    until the boxes up are closed and then shows, once for the same text,
    and its run answers 0 at once. A question is answered when it is
    asked: it runs over the box that is up. */
class OneAtATime final: public Object,
						public IAlertBox
{
public:
	explicit OneAtATime (IAlertBox* box)
	: box (box)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<Object, IAlertBox> (this, iid, object);
	}
	DELEGATE_REFCOUNT (Object)

	void setText (const String& newText, int32_t type) override
	{
		text = newText;
		question = false;
		box->setText (newText, type);
	}

	void setQuestion (const String& newText, int32_t kind) override
	{
		text = newText;
		question = true;
		box->setQuestion (newText, kind);
	}

	int32_t runModal () override
	{
		IAlertService* service = GetAlertService ();
		if (!question && service->countRunning () > 0)
		{
			for (const AutoPtr<OneAtATime>& queued : waiting ())
				if (queued->text == text)
					return 0;
			waiting ().push_back (AutoPtr<OneAtATime>::shared (this));
			return 0;
		}
		AutoPtr<OneAtATime> keep = AutoPtr<OneAtATime>::shared (this);
		service->noteRun (true);
		int32_t answer = box->runModal ();
		// The last box up closed: the messages that waited show in turn,
		// while this run still counts, so that nothing else comes between.
		while (service->countRunning () == 1 && !waiting ().empty ())
		{
			AutoPtr<OneAtATime> next = waiting ().front ();
			waiting ().pop_front ();
			next->box->runModal ();
		}
		service->noteRun (false);
		return answer;
	}

private:
	AutoPtr<IAlertBox> box;
	String text;
	bool question = false;

	/** Kept for the whole run: no box is let go after the runtime ended. */
	static std::deque<AutoPtr<OneAtATime>>& waiting ()
	{
		static auto* queue = new std::deque<AutoPtr<OneAtATime>>;
		return *queue;
	}
};

IUnknown* createAlertBox (UIDRef, void*)
{
	if (!creationEnabled)
		return nullptr;
	IAlertBox* made = nullptr;
	if (ScreenHooks::AlertBoxMaker native = ScreenHooks::getAlertBoxMaker ())
		made = native ();
	else
		made = new AlertBox;
	if (made == nullptr)
		return nullptr;
	return static_cast<IAlertBox*> (new OneAtATime (made));
}

const bool registered = [] {
	AutoPtr<ClassFactory> factory (new ClassFactory);
	ClassDescription description;
	description.classUID = kAlertBoxClassUID;
	description.category = String ("GUI");
	description.name = String ("AlertBox");
	factory->registerClass (description, createAlertBox, nullptr);
	return GetPlugInManager ()->registerFactory (factory);
}();

} // namespace

void AlertTestHooks::queueAnswer (int32_t answer)
{
	answers.push_back (answer);
}

const std::vector<AlertRecord>& AlertTestHooks::getRuns ()
{
	return runs;
}

void AlertTestHooks::reset ()
{
	runs.clear ();
	answers.clear ();
	creationEnabled = true;
	duringRun = nullptr;
}

void AlertTestHooks::setDuringRun (std::function<void (const AlertRecord&)> act)
{
	duringRun = std::move (act);
}

void AlertTestHooks::setWhileShown (std::function<void ()> pass)
{
	if (pass)
		duringRun = [pass = std::move (pass)] (const AlertRecord&) { pass (); };
	else
		duringRun = nullptr;
}

void AlertTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}
