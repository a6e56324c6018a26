// The stand-in clipboard: plain text or data with registered converters;
// a flush turns the content into the "system" text that tests read.

#include "platform/gui/Clipboard.h"
#include "platform/gui/ScreenHooks.h"

#include "core/portable/RefCounted.h"
#include "text/streams/IStream.h"

#include <vector>

namespace {

/** The UTF-16 little-endian text of a stream, from its start. */
bool readText (String& text, IUnknown* data)
{
	// Reading starts at the beginning wherever the stream stood. If the stream is missing or can't
	// seek, the caller's text stays as it was.
	AutoPtr<IStream> stream = queryAs<IStream> (data);
	if (!stream || stream->seek (0, IStream::kSeekSet) != 0)
		return false;
	std::vector<uchar> units;
	uint8_t pair[2];
	// The low byte comes first: 0x41, 0x00 becomes the unit 0x0041. A single byte left at the end
	// is dropped, because that read doesn't return 2.
	while (stream->read (pair, 2) == 2)
		units.push_back (uchar (pair[0] | (pair[1] << 8)));
	text = String ();
	if (!units.empty ())
		text.appendChars (units.data (), int32_t (units.size ()));
	return true;
}

// Holds either text or a data object, never both: each setter clears the other kind. Converters
// are retained while registered and released on removal or in the destructor.
class Clipboard final: public IClipboard
{
public:
	~Clipboard ()
	{
		for (IClipboardConverter* converter : converters)
			converter->release ();
	}

	void setText (const String& newText) override
	{
		data = nullptr;
		text = newText;
		hasText = true;
		if (ISystemClipboard* system = ScreenHooks::getSystemClipboard ())
			system->putText (text);
	}

	void setData (IUnknown* newData) override
	{
		// Takes a reference of its own and leaves the caller's alone, unlike setContent, which
		// takes over the reference it is handed.
		data = AutoPtr<IUnknown>::shared (newData);
		text = String ();
		hasText = false;
		offerToSystem ();
	}

	void setContent (IUnknown* object) override
	{
		data = AutoPtr<IUnknown> (object);
		text = String ();
		hasText = false;
		offerToSystem ();
	}

	IUnknown* getContent () const override { return data; }

	bool getText (String& out) override
	{
		if (hasText)
		{
			out = text;
			return true;
		}
		if (!data)
		{
			// Nothing of ours: what another program put on the system's.
			ISystemClipboard* system = ScreenHooks::getSystemClipboard ();
			return system && system->readText (out);
		}
		// Converters are asked in order of registration. The first that accepts the data decides
		// the result, so if its conversion fails no later one is tried.
		for (IClipboardConverter* converter : converters)
			if (converter->canConvert (data, kClipboardTextFormat))
			{
				AutoPtr<IUnknown> converted (converter->convert (data, kClipboardTextFormat));
				return converted && readText (out, converted);
			}
		return false;
	}

	void flush () override
	{
		String content;
		// Without this test getText would fall back to the system clipboard, and another program's
		// text would be stored as ours.
		bool ours = hasText || data;
		if (ours && getText (content))
		{
			systemText = content;
			if (ISystemClipboard* system = ScreenHooks::getSystemClipboard ())
			{
				system->putText (content);
				system->store ();
			}
		}
		// Dropped only after getText has converted it. Plain text stays and can still be read
		// after the flush, and the flush is counted even when there was nothing to store.
		data = nullptr;
		flushes++;
	}

	bool registerConverter (IClipboardConverter* converter) override
	{
		if (!converter)
			return false;
		for (IClipboardConverter* known : converters)
			if (known == converter)
				return false;
		converter->retain ();
		converters.push_back (converter);
		return true;
	}

	bool unregisterConverter (IClipboardConverter* converter) override
	{
		for (auto it = converters.begin (); it != converters.end (); ++it)
			if (*it == converter)
			{
				// Erased before the release, which may destroy the converter, so the list never
				// holds a dead pointer.
				converters.erase (it);
				converter->release ();
				return true;
			}
		return false;
	}

	int32_t countConverters () const override { return int32_t (converters.size ()); }
	IClipboardConverter* getConverter (int32_t index) const override
	{
		return index >= 0 && index < countConverters () ? converters[size_t (index)] : nullptr;
	}
	const String& getSystemText () const override { return systemText; }
	int32_t countFlushes () const override { return flushes; }

	void reset () override
	{
		data = nullptr;
		text = String ();
		hasText = false;
		systemText = String ();
		flushes = 0;
	}

private:
	std::vector<IClipboardConverter*> converters;

	/** Data that converts to text is offered to other programs as that text. */
	void offerToSystem ()
	{
		ISystemClipboard* system = ScreenHooks::getSystemClipboard ();
		String converted;
		// The data test keeps getText from reading the system's own text, which would then be
		// written straight back.
		if (system && data && getText (converted))
			system->putText (converted);
	}

	AutoPtr<IUnknown> data;
	String text;
	// Tells an empty text that was set on purpose from having no text at all.
	bool hasText = false;
	String systemText;
	int32_t flushes = 0;
};

} // namespace

IClipboard* GetClipboard ()
{
	// Kept until exit: converters of static objects unregister from
	// terminators that may run late.
	static Clipboard* clipboard = new Clipboard;
	return clipboard;
}
