#pragma once
// The clipboard of the GUI stand-in. The program puts plain text or objects
// on it; registered converters turn objects into the formats the system
// takes. At shutdown the application flushes it: what is held is converted
// to text once more and handed to the system, so that it outlives the
// program. The stand-in's "system clipboard" is a text kept for tests.

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>

/** The format of plain text: UTF-16 in the platform's byte order, handed
    over as an IStream. */
constexpr UID kClipboardTextFormat {0x8C89995D, 0x5CD0, 0x47F9, 0xAA, 0x63, 0x74, 0x71, 0xF3, 0xD7, 0xE3, 0xC3};

/** Turns clipboard data into a format. */
struct IClipboardConverter: IUnknown
{
	virtual bool canConvert (IUnknown* data, UIDRef format) = 0;
	/** The converted data (one reference) or null. */
	virtual IUnknown* convert (IUnknown* data, UIDRef format) = 0;

	static constexpr UID kIID {0xB8F8D127, 0xF618, 0x49CD, 0xB3, 0xB7, 0x2E, 0x1F, 0xEC, 0x4A, 0x7A, 0xB8};

protected:
	~IClipboardConverter () = default;
};

struct IClipboard
{
	/** Replaces the content by plain text. */
	virtual void setText (const String& text) = 0;
	/** Replaces the content by the data (retained); its text is what the
	    first converter that can convert it makes, when asked. */
	virtual void setData (IUnknown* data) = 0;
	/** Makes the object the content; the caller's reference passes to the
	    clipboard (null empties it). */
	virtual void setContent (IUnknown* object) = 0;
	/** The object put by setContent or setData, not retained; null when the
	    content is text or empty. */
	virtual IUnknown* getContent () const = 0;
	/** The content as plain text: the text put, or the data converted; false
	    when there is none. */
	virtual bool getText (String& text) = 0;
	/** Hands the content to the system as text and lets the data go. */
	virtual void flush () = 0;

	/** Retained until unregistered; a converter registered already is refused. */
	virtual bool registerConverter (IClipboardConverter* converter) = 0;
	/** False when it is not registered. */
	virtual bool unregisterConverter (IClipboardConverter* converter) = 0;
	virtual int32_t countConverters () const = 0;

	// For tests --------------------------------------------------------------
	/** The converter at the index, in the order registered; null outside. */
	virtual IClipboardConverter* getConverter (int32_t index) const = 0;
	/** What the last flush handed to the system. */
	virtual const String& getSystemText () const = 0;
	virtual int32_t countFlushes () const = 0;
	/** Empties the content and the system text (converters stay). */
	virtual void reset () = 0;

protected:
	~IClipboard () = default;
};

/** The one clipboard of the process; never null, never released. */
IClipboard* GetClipboard ();
