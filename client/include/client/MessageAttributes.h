#pragma once
// One JSON message to or from a device: an attribute tree whose "id" names the
// message, with the endpoint ids of the event that carried it. It travels in
// one of four encodings: JM (JSON text), UB (UBJSON), ZM and ZB (the same,
// zlib-compressed). Delivered to components through its IMessage view, whose
// two arguments are the source and the target endpoint id.

#include "core/object/IMessage.h"
#include "core/streams/MemoryStream.h"
#include "core/values/CString.h"
#include "core/values/String.h"
#include "core/values/Variant.h"
#include "devicenet/ZqEvents.h"
#include "storage/Attributes.h"
#include "text/streams/IStream.h"

/** A message event built on the caller's stack: the record points into the
    bytes the event owns. */
class MessageEvent
{
public:
	MessageEvent ();
	MessageEvent (const MessageEvent&) = delete;
	MessageEvent& operator= (const MessageEvent&) = delete;

	JsonMessageEvent record;

	/** Takes over the stream's bytes (no copy) and points the record at them. */
	void takeBytes (Core::IO::MemoryStream& stream);
	void clear ();

private:
	Core::IO::MemoryStream bytes;
};

class MessageAttributes: public Attributes,
						 public IMessage
{
	DECLARE_CLASS (MessageAttributes, Attributes)

public:
	/** Largest text a compressed message may expand to; more is dropped. */
	static constexpr uint32_t kMaxExpandedSize = 8u * 1024 * 1024;

	explicit MessageAttributes (const char* id = nullptr);
	explicit MessageAttributes (const BlobEvent& event);
	MessageAttributes (const MessageAttributes& other);
	~MessageAttributes () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	void setId (const char* id);
	/** The cached id, else the text of "id" (empty without one). */
	virtual MutableCString& getId ();
	virtual int32_t getArgCount () const override { return 2; }
	/** Index 0 the source endpoint id, any other the target endpoint id. */
	virtual const Variant& getArg (int32_t index) const override;
	const CString& getID () const override;

	String getUrl () const;
	void setUrl (const String& url);
	String getSource () const;
	void setSource (const String& source);

	struct FileEntry
	{
		String name;
		String title;
		int64_t size = 0;
		bool isFolder = false;
	};
	void addFile (const String& name, const String& title, int64_t size, bool isFolder);
	bool getFile (FileEntry& entry) const;

	void setSourceId (int32_t id) { sourceId = Variant (id); }
	void setTargetId (int32_t id) { targetId = Variant (id); }

	/** Fills the event with this message in the encoding of code (JM, UB, ZM, ZB). */
	void serialize (MessageEvent& event, uint32_t code) const;
	/** Replaces the content by the message the event carries; other type
	    codes, text that does not parse and a compressed message that expands
	    beyond kMaxExpandedSize leave it empty (the endpoint ids are set). */
	void deserialize (const BlobEvent& event);

	/** Compact JSON text into the stream, which is then sought to its start. */
	void writeJson (IStream& stream);
	bool readJson (IStream& stream);

	/** The message behind an interface received as an IMessage, or null. */
	static MessageAttributes* fromMessage (IUnknown* unknown);

	Object* clone () const override;

private:
	Variant sourceId {int32_t (0)};
	Variant targetId {int32_t (0)};
	mutable MutableCString cachedId;
};
