#pragma once
// One discovered server as the client keeps it: the network manager's id,
// where the server lives, what it announced (name and version, category,
// class id, option flags, pid) and a key made anew for every discovery. It is
// built on the network thread and then shared by reference on the main
// thread (the server list item and whoever derives from it).

#include "core/object/Object.h"
#include "core/portable/UID.h"
#include "core/values/String.h"

#include <cstdint>

struct ServerInfo;
struct ServerRecord;

struct IServerDescription: IUnknown
{
	virtual const String& getName () const = 0;
	virtual const String& getVersion () const = 0;
	virtual const String& getCategory () const = 0;
	virtual const String& getAddress () const = 0;
	virtual uint32_t getServerId () const = 0;
	virtual uint32_t getInterfaceType () const = 0;
	virtual const String& getPid () const = 0;
	virtual uint32_t getServerKind () const = 0;
	virtual const UID& getClassId () const = 0;

	static constexpr UID kIID {0xD09022EC, 0xF588, 0x4825, 0x9C, 0xA8, 0xA0, 0xE7, 0x2F, 0x46, 0x7E, 0x5E};

protected:
	~IServerDescription () = default;
};

class ServerDescription: public Object,
						 public IServerDescription
{
public:
	DECLARE_CLASS (ServerDescription, Object)

	/** Bits 0-3 of the flags: the interface type; bit 8: MIDI extensions. */
	static constexpr uint32_t kInterfaceTypeMask = 0x0F;
	static constexpr uint32_t kMidiExtensions = 0x100;

	ServerDescription () = default;
	ServerDescription (const ServerDescription& other);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new ServerDescription (*this); }

	/** The announced texts: "name" split at its last "/" into name and
	    version, "cat", "cid" (braced form; left as it is when unreadable),
	    "pid" and the option flags. */
	void assign (const ServerRecord& record);
	/** Kind, address, host name and TCP port. */
	void assignServerInfo (const ServerInfo& info);
	/** A fresh key, different for every discovery. */
	void makeUniqueKey ();

	/** The host name, with the address (and port) in brackets when they
	    differ; the address alone when there is no host name. */
	String getTitle (bool withPort) const;
	/** Whether the announced version suits the class registered under the
	    class id: true without such a class or without its "Class:Revision";
	    else the version's leading decimal integer must equal the revision
	    (a fractional revision counts without its fraction). */
	bool isRevisionCompatible () const;

	// IServerDescription
	const String& getName () const override { return name; }
	const String& getVersion () const override { return version; }
	const String& getCategory () const override { return category; }
	const String& getAddress () const override { return address; }
	uint32_t getServerId () const override { return serverId; }
	uint32_t getInterfaceType () const override { return flags & kInterfaceTypeMask; }
	const String& getPid () const override { return pid; }
	uint32_t getServerKind () const override { return serverKind; }
	const UID& getClassId () const override { return classId; }

	const String& getHostName () const { return hostName; }
	void setHostName (const String& text) { hostName = text; }
	uint16_t getTcpPort () const { return tcpPort; }
	uint32_t getFlags () const { return flags; }
	bool hasMidiExtensions () const { return (flags & kMidiExtensions) != 0; }
	const String& getUniqueKey () const { return uniqueKey; }
	void setServerId (uint32_t id) { serverId = id; }

private:
	uint32_t serverId = 0;
	uint32_t serverKind = 0;
	String address;
	String hostName;
	uint16_t tcpPort = 0;
	String name;
	String version;
	String category;
	UID classId;
	uint32_t flags = 0;
	String uniqueKey;
	String pid;
};
