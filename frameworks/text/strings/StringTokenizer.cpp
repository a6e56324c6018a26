/*
 * Cuts a text into tokens once, up front, then hands them out one by one. create fills two
 * parallel sequences through addToken, the token strings and the delimiter that ended each, and
 * gives back null if a step fails. Reading walks the list with iterator and the vector with
 * nextDelimiter, so both must advance together; nextToken does that, while done only looks.
 */
#include "strings/StringTokenizer.h"
#include "strings/StringObject.h"

namespace Core {
namespace Text {

StringTokenizer::StringTokenizer ()
: delimiters (5)
{}

StringTokenizer::~StringTokenizer ()
{
	for (IString* token : tokens)
		token->release ();
}

tresult StringTokenizer::queryInterface (UIDRef iid, void** object)
{
	return queryInterfaceOf<RefCounted, IStringTokenizer> (this, iid, object);
}

bool StringTokenizer::addToken (const uchar* units, int32_t count, uchar delimiter)
{
	StringObject* token = StringObject::create (units, count);
	if (token == nullptr)
		return false;
	if (!tokens.append (token))
	{
		token->release ();
		return false;
	}
	// If this fails, the token stays in the list and is released with the tokenizer, which create
	// drops on false.
	return delimiters.add (delimiter);
}

IStringTokenizer* StringTokenizer::create (const uchar* units, int32_t count, const uchar* delimiterUnits,
                                           int32_t delimiterCount, int32_t flags)
{
	StringTokenizer* tokenizer = new (std::nothrow) StringTokenizer;
	if (tokenizer == nullptr)
		return nullptr;
	bool keepEmpty = (flags & kKeepEmptyTokens) != 0;
	int32_t tokenStart = 0;
	bool ok = true;
	for (int32_t i = 0; i < count && ok; i++)
	{
		bool isDelimiter = false;
		for (int32_t d = 0; d < delimiterCount; d++)
			if (units[i] == delimiterUnits[d])
			{
				isDelimiter = true;
				break;
			}
		if (!isDelimiter)
			continue;
		// With a comma as delimiter, "a,,b" gives "a" and "b"; at i = 2 tokenStart is 2 as well,
		// so the empty token between is added only under kKeepEmptyTokens.
		if (keepEmpty || i > tokenStart)
			ok = tokenizer->addToken (units + tokenStart, i - tokenStart, units[i]);
		tokenStart = i + 1;
	}
	// An empty last token is never kept.
	if (ok && count > tokenStart)
		ok = tokenizer->addToken (units + tokenStart, count - tokenStart, 0);
	if (!ok)
	{
		tokenizer->release ();
		return nullptr;
	}
	return tokenizer;
}

void StringTokenizer::startIteration ()
{
	if (!started)
	{
		started = true;
		iterator = tokens.getHead ();
	}
}

bool StringTokenizer::done ()
{
	startIteration ();
	return iterator == nullptr;
}

const String& StringTokenizer::nextToken (uchar& delimiter)
{
	startIteration ();
	if (iterator == nullptr)
	{
		delimiter = 0;
		current.empty ();
		return current;
	}
	// The caller gets a reference to current, so the next call overwrites the token handed out
	// before.
	current = String (iterator->value);
	iterator = iterator->next;
	delimiter = delimiters.at (nextDelimiter++);
	return current;
}

} // namespace Text
} // namespace Core
