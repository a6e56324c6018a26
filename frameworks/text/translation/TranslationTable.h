#pragma once
// The translation table: keys in a hash table, each with its texts per
// scope, and the variables substituted into every text that is added.

#include "strings/CStringHashTable.h"
#include "text/translation/ITranslationTable.h"
#include "core/portable/RefCounted.h"
#include "core/portable/Vector.h"
#include "core/values/CString.h"
#include "core/values/String.h"

namespace Core {
namespace Text {

class TranslationTable final: public RefCounted,
							  public ITranslationTable
{
public:
	static constexpr int32_t kBuckets = 100;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	tresult addVariable (const CString& name, const String& value) override;
	tresult addString (const CString& scope, const CString& key, const String& text) override;
	tresult loadStrings (IStream* stream, ITranslationListener* listener) override;
	int32_t translate (String& out, const CString& scope, const CString& key) override;
	int32_t translateString (String& out, const CString& scope, const String& key) override;

	/** "$name" replaced by the variable's value, "$$" by "$"; unknown names stay. */
	String substituteVariables (const String& text) const;

private:
	struct ScopedText
	{
		MutableCString scope;
		String text;
	};
	struct KeyEntry
	{
		CStringKey key;
		Vector<ScopedText> texts {5};
	};
	struct VariableEntry
	{
		CStringKey key;
		String value;
	};

	CStringHashTable<KeyEntry> keys {kBuckets};
	CStringHashTable<VariableEntry> variables {kBuckets};

	/** The text for a key that has an entry. */
	const String& lookup (const KeyEntry& entry, const CString& scope) const;
};

} // namespace Text
} // namespace Core
