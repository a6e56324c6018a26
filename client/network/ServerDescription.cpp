/*
 * Fills a server's description from two sources, a ServerRecord (assign) and the network layer's
 * ServerInfo (assignServerInfo), and answers questions about it: a title for display and whether
 * the announced version fits the local class. The two fill methods write separate fields, so
 * neither undoes the other. The version that isRevisionCompatible compares is the one assign cuts
 * out of the announced name, so assign has to run first.
 */
#include "client/ServerDescription.h"

#include "devicenet/ServerInfo.h"
#include "platform/system/PlugInManager.h"
#include "storage/Attributes.h"
#include "text/strings/TextEncodings.h"

#include <cmath>
#include <cstring>

namespace {

/** A zero-terminated UTF-8 text of at most max bytes (a null pointer reads as empty). */
String utf8Text (const char* text, size_t max)
{
	String result;
	if (text)
		result.appendCString (TextEncoding::kUTF8, text, int32_t (strnlen (text, max)));
	return result;
}

} // namespace

DEFINE_CLASS (ServerDescription, Object, "ServerDescription");

ServerDescription::ServerDescription (const ServerDescription& other)
: Object (),
  IServerDescription (),
  serverId (other.serverId),
  serverKind (other.serverKind),
  address (other.address),
  hostName (other.hostName),
  tcpPort (other.tcpPort),
  name (other.name),
  version (other.version),
  category (other.category),
  classId (other.classId),
  flags (other.flags),
  uniqueKey (other.uniqueKey),
  pid (other.pid)
{}

tresult ServerDescription::queryInterface (UIDRef iid, void** object)
{
	if (iid == IServerDescription::kIID)
	{
		*object = static_cast<IServerDescription*> (this);
		retain ();
		return kResultOk;
	}
	return Object::queryInterface (iid, object);
}

void ServerDescription::assign (const ServerRecord& record)
{
	constexpr size_t kMaxText = 63;
	name = utf8Text (record.name, kMaxText);
	version = String ();
	// The last slash parts name and version: "Desk/Left/3" gives the name "Desk/Left" and the
	// version "3". Without a slash the version stays empty.
	int32_t slash = name.lastIndex (String ("/"));
	if (slash >= 0)
	{
		version = name.subString (slash + 1);
		name = name.subString (0, slash);
	}
	category = utf8Text (record.cat, kMaxText);
	String cid = utf8Text (record.cid, kMaxText);
	UID parsed;
	// classId is written only when the text parses; otherwise it keeps its former value.
	if (!cid.isEmpty () && parsed.fromString (cid, UID::kBraced))
		classId = parsed;
	pid = utf8Text (record.pid, kMaxText);
	flags = record.opt;
}

void ServerDescription::assignServerInfo (const ServerInfo& info)
{
	serverKind = info.kind;
	address = utf8Text (info.address, sizeof (info.address) - 1);
	hostName = utf8Text (info.hostName, sizeof (info.hostName) - 1);
	tcpPort = info.tcpPort;
}

void ServerDescription::makeUniqueKey ()
{
	UID key;
	key.generate ();
	uniqueKey = String ();
	key.toString (uniqueKey);
}

bool ServerDescription::isRevisionCompatible () const
{
	AutoPtr<Attributes> attributes (new Attributes);
	// With no attributes for the class, or none for the revision, there is nothing to compare
	// against and the server counts as compatible.
	if (!GetPlugInManager ()->getClassAttributes (classId, *attributes))
		return true;
	Variant revision;
	if (!attributes->getAttribute (revision, "Class:Revision"))
		return true;
	// The NaN default makes a revision that is not a number fail the isfinite test below. A
	// revision of 3.7 is met by the version "3" but not by "4".
	const double wanted = revision.asFloat (std::nan (""));
	int64_t announced = 0;
	if (!version.getIntValue (announced))
		return false;
	// A fractional revision counts without its fraction.
	return std::isfinite (wanted) && double (announced) == std::trunc (wanted);
}

String ServerDescription::getTitle (bool withPort) const
{
	String title (hostName);
	if (title.isEmpty ())
	{
		// With host H, address A and port 5000 the title is "H (A:5000)"; without a host name it
		// is "A:5000".
		title = address;
		if (withPort)
			title.appendASCII (":").appendIntValue (tcpPort);
	}
	else if (title != address)
	{
		title.appendASCII (" (").append (address);
		if (withPort)
			title.appendASCII (":").appendIntValue (tcpPort);
		title.appendASCII (")");
	}
	return title;
}
