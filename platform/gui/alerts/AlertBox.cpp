#include "platform/gui/AlertBox.h"
#include "platform/gui/ScreenHooks.h"

#include "core/factory/ClassFactory.h"
#include "core/object/Object.h"
#include "platform/system/PlugInManager.h"

#include <cstdio>
#include <deque>
#include <utility>

namespace {

// Main thread only, as every call of the GUI layer.
std::vector<AlertRecord> runs;
std::deque<int32_t> answers;
bool creationEnabled = true;
std::function<void ()> whileShown;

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
		if (whileShown)
		{
			// A copy: the pass may set another.
			std::function<void ()> pass = whileShown;
			pass ();
		}
		return record.answer;
	}

private:
	AlertRecord record;
};

IUnknown* createAlertBox (UIDRef, void*)
{
	if (!creationEnabled)
		return nullptr;
	if (ScreenHooks::AlertBoxMaker native = ScreenHooks::getAlertBoxMaker ())
		return native ();
	return static_cast<IAlertBox*> (new AlertBox);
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
	whileShown = nullptr;
}

void AlertTestHooks::setCreationEnabled (bool state)
{
	creationEnabled = state;
}

void AlertTestHooks::setWhileShown (std::function<void ()> pass)
{
	whileShown = std::move (pass);
}
