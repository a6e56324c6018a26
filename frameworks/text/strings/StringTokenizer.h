#pragma once
// Splits a text at a set of delimiter units once, then hands out the tokens
// in order, each with the delimiter that ended it.

#include "core/portable/LinkedList.h"
#include "core/portable/RefCounted.h"
#include "core/portable/Vector.h"
#include "core/values/String.h"
#include "text/strings/IStringTokenizer.h"

namespace Core {
namespace Text {

class StringTokenizer: public RefCounted,
					   public IStringTokenizer
{
public:
	/** Splits units at delimiters; the new tokenizer's interface (count 1),
	    or null when memory is short. */
	static IStringTokenizer* create (const uchar* units, int32_t count, const uchar* delimiters, int32_t delimiterCount,
	                                 int32_t flags);

	StringTokenizer ();
	~StringTokenizer () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	DELEGATE_REFCOUNT (RefCounted)

	bool done () override;
	const String& nextToken (uchar& delimiter) override;

private:
	Core::LinkedList<IString*> tokens;
	Core::Vector<uchar> delimiters;
	Core::LinkedList<IString*>::Node* iterator = nullptr;
	bool started = false;
	int32_t nextDelimiter = 0;
	String current;

	bool addToken (const uchar* units, int32_t count, uchar delimiter);
	void startIteration ();
};

} // namespace Text
} // namespace Core
