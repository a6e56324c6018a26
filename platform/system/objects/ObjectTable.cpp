#include "platform/system/ObjectTable.h"

#include "core/object/ObjectNode.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <string>
#include <vector>

namespace {

class ObjectTable final: public IObjectTable
{
public:
	bool registerObject (IUnknown* object, const CString& name, uint32_t flags) override
	{
		if (!object || name.isEmpty ())
			return false;
		entries.push_back ({AutoPtr<IUnknown>::shared (object), name.str (), flags});
		return true;
	}

	void unregisterObject (IUnknown* object) override
	{
		// Drops each entry of the object, as it may be registered under several names.
		std::erase_if (entries, [object] (const Entry& entry) { return entry.object.get () == object; });
	}

	IUnknown* getObjectByName (const CString& name) override
	{
		// This name is matched by the kHostApp flag instead of the stored names.
		bool host = name == "hostapp";
		for (const Entry& entry : entries)
			if (host ? (entry.flags & kHostApp) != 0 : entry.name == name.str ())
				return entry.object.get ();
		return nullptr;
	}

	IUnknown* getObjectByUrl (const String& url) override
	{
		std::string text (MutableCString (url, TextEncoding::kUTF8).str ());
		static constexpr std::string_view kPrefix = "object://";
		if (!text.starts_with (kPrefix))
			return nullptr;
		text.erase (0, kPrefix.size ());
		size_t slash = text.find ('/');
		std::string host = text.substr (0, slash);
		std::string path = slash == std::string::npos ? std::string () : text.substr (slash + 1);
		IUnknown* object = getObjectByName (host.c_str ());
		if (!object || path.empty ())
			return object;
		AutoPtr<IObjectNode> node = queryAs<IObjectNode> (object);
		if (!node)
			return nullptr;
		String nodePath;
		nodePath.appendCString (TextEncoding::kUTF8, path.c_str ());
		return node->lookupPath (nodePath);
	}

private:
	struct Entry
	{
		AutoPtr<IUnknown> object;
		std::string name;
		uint32_t flags;
	};
	std::vector<Entry> entries;
};

} // namespace

IObjectTable* GetObjectTable ()
{
	static ObjectTable* table = new ObjectTable;
	return table;
}
