#pragma once
// A location with a title shown for it.

#include "storage/Url.h"

class UrlWithTitle: public Url
{
public:
	DECLARE_CLASS (UrlWithTitle, Url)

	UrlWithTitle () = default;
	UrlWithTitle (const UrlWithTitle& other) = default;
	UrlWithTitle (IUrl& url, const String& title);

	const String& getTitle () const { return title; }
	void setTitle (const String& text) { title = text; }

	Object* clone () const override;
	int compare (const Object& other) const override;
	bool toString (String& text, int flags = 0) const override;
	/** "title" before the attributes of Url; a missing title leaves it. */
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;

protected:
	String title;
};
