#pragma once
// What the reader fuzz targets share: an in-memory stream, a handler that
// keeps the events so they can be compared and replayed (the JSON benchmarks
// replay documents through it too), a handler of UTF-16 texts that hands them
// on as UTF-8 (the reader tests use it too), the check that any bytes given
// to a writer read back, and the allocation seam of this stand-alone
// deliverable.

#include "text/json/AttributeHandler.h"
#include "json/JsonReader.h"
#include "strings/Utf8Text.h"
#include "text/streams/IStream.h"
#include "core/portable/RefCounted.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Fuzz {

/** Reads the given bytes; collects what is written. */
class MemoryStream: public RefCounted,
					public IStream
{
public:
	MemoryStream (const uint8_t* data, size_t size)
	: bytes (reinterpret_cast<const char*> (data), size)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IStream> (this, iid, object);
	}
	DELEGATE_REFCOUNT (RefCounted)

	int32_t read (void* buffer, int32_t size) override
	{
		size_t count = size > 0 ? std::min (size_t (size), bytes.size () - position) : 0;
		std::memcpy (buffer, bytes.data () + position, count);
		position += count;
		return int32_t (count);
	}
	int32_t write (const void* buffer, int32_t size) override
	{
		bytes.append (static_cast<const char*> (buffer), size_t (size));
		return size;
	}
	int64_t tell () override { return int64_t (position); }
	bool isSeekable () override { return false; }
	int64_t seek (int64_t, int32_t) override { return -1; }

	std::string bytes;
	size_t position = 0;
};

/** Takes the JSON reader's texts as UTF-16 units and hands them on to a
    handler of UTF-8 texts. */
class UnitsToBytes: public Core::Text::Json::TextUnitsHandler
{
public:
	explicit UnitsToBytes (Core::AttributeHandler& target)
	: target (target)
	{}
	uchar* reserveText (int32_t written, int32_t count) override
	{
		units.resize (size_t (written) + size_t (count));
		return units.data ();
	}
	void setText (const char* name, int32_t count) override
	{
		std::string bytes (size_t (Core::Text::Utf8Text::maxEncodedLength (count)), '\0');
		bytes.resize (size_t (Core::Text::Utf8Text::encode (units.data (), count, bytes.data ())));
		target.setString (name, bytes.c_str (), 0);
	}

private:
	Core::AttributeHandler& target;
	std::vector<uchar> units;
};

/** Keeps every event; replay hands them to another handler. */
class EventLog: public Core::AttributeHandler
{
public:
	struct Event
	{
		char kind;
		std::string name;
		std::string text;
		int64_t integer = 0;
		double real = 0;

		bool operator== (const Event& o) const
		{
			return kind == o.kind && name == o.name && text == o.text && integer == o.integer &&
			       std::memcmp (&real, &o.real, sizeof (double)) == 0;
		}
	};

	std::vector<Event> events;
	bool sawNonFinite = false;

	bool startObject (const char* name, int32_t) override { return add ('{', name); }
	bool endObject (const char* name, int32_t) override { return add ('}', name); }
	bool startArray (const char* name, int32_t) override { return add ('[', name); }
	bool endArray (const char* name, int32_t) override { return add (']', name); }
	bool setInt (const char* name, int64_t value, int32_t) override
	{
		add ('i', name);
		events.back ().integer = value;
		return true;
	}
	bool setFloat (const char* name, double value, int32_t) override
	{
		add ('f', name);
		events.back ().real = value;
		sawNonFinite = sawNonFinite || !std::isfinite (value);
		return true;
	}
	bool setBool (const char* name, bool value, int32_t) override
	{
		add ('b', name);
		events.back ().integer = value;
		return true;
	}
	bool setString (const char* name, const char* text, int32_t) override
	{
		add ('s', name);
		events.back ().text = text;
		return true;
	}
	bool setNull (const char* name, int32_t) override { return add ('n', name); }

	void replay (Core::AttributeHandler& handler) const
	{
		for (const Event& e : events)
		{
			const char* name = e.name.c_str ();
			switch (e.kind)
			{
			case '{':
				handler.startObject (name, 0);
				break;
			case '}':
				handler.endObject (name, 0);
				break;
			case '[':
				handler.startArray (name, 0);
				break;
			case ']':
				handler.endArray (name, 0);
				break;
			case 'i':
				handler.setInt (name, e.integer, 0);
				break;
			case 'f':
				handler.setFloat (name, e.real, 0);
				break;
			case 'b':
				handler.setBool (name, e.integer != 0, 0);
				break;
			case 's':
				handler.setString (name, e.text.c_str (), 0);
				break;
			default:
				handler.setNull (name, 0);
				break;
			}
		}
	}

private:
	bool add (char kind, const char* name)
	{
		if (name == nullptr)
			std::abort (); // readers never pass null
		events.push_back ({kind, name, {}});
		return true;
	}
};

/** The bytes with every ill-formed UTF-8 sequence replaced by U+FFFD; in a
    name, C0 80 stays, as the form in which names carry U+0000. */
inline std::string repaired (const std::string& bytes, bool name)
{
	std::string result;
	for (size_t i = 0; i <= bytes.size ();)
	{
		size_t zero = name ? bytes.find ("\xC0\x80", i) : std::string::npos;
		size_t end = zero == std::string::npos ? bytes.size () : zero;
		std::string piece ((end - i) * 3, '\0');
		piece.resize (size_t (Core::Text::Utf8Text::repair (reinterpret_cast<const uint8_t*> (bytes.data () + i),
		                                                    int32_t (end - i), piece.data ())));
		result += piece;
		if (zero == std::string::npos)
			break;
		result += "\xC0\x80";
		i = zero + 2;
	}
	return result;
}

/** Writes the input's bytes (up to a zero byte) as the key and the text of
    one member, reads the document back and checks that both came back as
    the bytes with every ill-formed UTF-8 sequence replaced by U+FFFD. */
template<class Write, class Read>
void checkAnyBytesReadBack (const uint8_t* data, size_t size, Write write, Read read)
{
	std::string bytes (reinterpret_cast<const char*> (data), strnlen (reinterpret_cast<const char*> (data), size));
	if (bytes.empty ())
		return;
	const std::string expectedName = repaired (bytes, true), expected = repaired (bytes, false);
	AutoPtr<MemoryStream> output (new MemoryStream (nullptr, 0));
	write (*output, [&] (Core::AttributeHandler& writer) {
		writer.startObject ("", 0);
		writer.setString (bytes.c_str (), bytes.c_str (), 0);
		writer.endObject ("", 0);
	});
	EventLog log;
	if (!read (*output, log) || log.events.size () != 3 || log.events[1].name != expectedName ||
	    log.events[1].text != expected)
		std::abort ();
}

} // namespace Fuzz
