/*
 * Turns theme text into a tree of styles and answers look-ups of colours, metrics, fonts, options,
 * images and view forms from it. loadTheme takes the text from a file or from the built-in theme
 * and passes it to parseTheme, which fills a top style and the sub-styles named by section
 * headings. One bad line fails the whole theme, and the partial tree is dropped. The manager holds
 * a reference to each top style it parsed until unloadTheme, so the style pointers it hands out
 * are borrowed.
 */
#include "platform/gui/ThemeManager.h"

#include "platform/gui/Image.h"
#include "platform/gui/View.h"

#include "core/portable/RefCounted.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kExtension = "zctheme";
// Under this prefix only "default.zctheme" is accepted, and it stands for the text below.
constexpr std::string_view kResourcePrefix = "resource:///";
constexpr int kMaxDepth = 64;

/** The built-in theme "default". */
constexpr std::string_view kDefaultTheme = "# The built-in theme.\n"
										   "colour.back = #202020\n"
										   "colour.text = #E0E0E0\n"
										   "metric.tooltip = 1\n"
										   "font.text = 11 Sans\n"
										   "form View = View\n"
										   "metric.checkboxsize = 16\n"
										   "[Standard.Sprite]\n"
										   "colour.back = #303030E0\n"
										   "colour.text = #FFFFFF\n"
										   "colour.backcolor = #FFFFFF\n"
										   "colour.textcolor = #000000\n"
										   "metric.margin = 3\n"
										   "metric.spacing = 2\n";

struct Font
{
	std::string family;
	double size = 0;
};

/** An image entry: its file, its frames, and the image once read. */
struct ImageEntry
{
	std::string path;
	int32_t frameCount = 1;
	std::vector<std::string> frameNames;
	// Both fields are mutable because the const getImageObject fills them on first use. The flag
	// also remembers a failed read, so a missing file is not opened again at each look-up.
	mutable AutoPtr<Image> image;
	mutable bool tried = false;
};

// One node of the tree. A look-up searches this node alone: a key missing from a sub-style is not
// sought in its parent, and the caller gets false, null or its own default.
class Style: public RefCounted,
			 public IVisualStyle
{
public:
	tresult queryInterface (UIDRef iid, void** object) override
	{
		return queryInterfaceOf<RefCounted, IVisualStyle> (this, iid, object);
	}
	int32_t retain () override { return RefCounted::retain (); }
	int32_t release () override { return RefCounted::release (); }

	bool getColour (uint32_t& rgba, const CString& key) const override
	{
		auto found = colours.find (key.str ());
		if (found == colours.end ())
			return false;
		rgba = found->second;
		return true;
	}

	double getMetric (const CString& key, double defaultValue) const override
	{
		auto found = metrics.find (key.str ());
		return found == metrics.end () ? defaultValue : found->second;
	}

	bool getFont (String& family, double& size, const CString& key) const override
	{
		auto found = fonts.find (key.str ());
		if (found == fonts.end ())
			return false;
		// The caller's string is cleared first because the family name is appended to it.
		family.empty ();
		family.appendCString (TextEncoding::kUTF8, found->second.family.c_str ());
		size = found->second.size;
		return true;
	}

	bool getImage (String& location, const CString& key) const override
	{
		auto found = images.find (key.str ());
		if (found == images.end ())
			return false;
		location.empty ();
		location.appendCString (TextEncoding::kUTF8, found->second.path.c_str ());
		return true;
	}

	int32_t getOption (const CString& key, int32_t defaultValue) const override
	{
		auto found = options.find (key.str ());
		return found == options.end () ? defaultValue : found->second;
	}

	// Reads the file on the first request and keeps the result. The pointer is borrowed from the
	// entry, so it lasts only as long as the style unless the caller retains it.
	IImage* getImageObject (const CString& key) const override
	{
		auto found = images.find (key.str ());
		if (found == images.end ())
			return nullptr;
		const ImageEntry& entry = found->second;
		if (!entry.tried)
		{
			entry.tried = true;
			entry.image = Image::readPng (entry.path.c_str (), entry.frameCount);
			if (entry.image)
				for (const std::string& name : entry.frameNames)
					entry.image->addFrame (name.c_str ());
		}
		return entry.image.get ();
	}

	IVisualStyle* getStyle (const CString& name) const override
	{
		const Style* style = this;
		std::string_view rest (name.str ());
		if (rest.empty ())
			return nullptr;
		// Descends one dotted part per turn: "Standard.Sprite" finds "Standard" here, then
		// "Sprite" inside it. A part that is not found ends the walk with null. A trailing dot is
		// ignored, since nothing is left to look up after it.
		while (style && !rest.empty ())
		{
			size_t dot = rest.find ('.');
			auto found = style->subStyles.find (std::string (rest.substr (0, dot)));
			style = found == style->subStyles.end () ? nullptr : found->second.get ();
			rest = dot == std::string_view::npos ? std::string_view () : rest.substr (dot + 1);
		}
		return const_cast<Style*> (style);
	}

	IUnknown* createView (const CString& formName) const override
	{
		auto found = forms.find (formName.str ());
		UID classUid;
		// Null covers two cases: the theme has no such form, or the form names a view class that
		// is not known.
		if (found == forms.end () || !ViewClasses::findClass (classUid, found->second.c_str ()))
			return nullptr;
		return static_cast<IView*> (ViewClasses::create (classUid));
	}

	/** The sub-style of the dotted path, made as needed; null beyond the depth limit. */
	Style* makeStyle (std::string_view path)
	{
		Style* style = this;
		int depth = 0;
		while (!path.empty ())
		{
			// A path of 64 parts passes and the 65th part gives null, which parseTheme treats as
			// an error.
			if (++depth > kMaxDepth)
				return nullptr;
			size_t dot = path.find ('.');
			std::string part (path.substr (0, dot));
			if (part.empty ())
				return nullptr;
			// The index operator adds an empty pointer for a new name, which is filled next. An
			// existing child is reused, so a heading that appears twice continues the same style.
			AutoPtr<Style>& child = style->subStyles[part];
			if (!child)
				child = AutoPtr<Style> (new Style);
			style = child.get ();
			path = dot == std::string_view::npos ? std::string_view () : path.substr (dot + 1);
		}
		return style;
	}

	std::map<std::string, uint32_t> colours;
	std::map<std::string, double> metrics;
	std::map<std::string, Font> fonts;
	std::map<std::string, int32_t> options;
	std::map<std::string, ImageEntry> images;
	std::map<std::string, std::string> forms;
	std::map<std::string, AutoPtr<Style>> subStyles;
};

// The carriage return is stripped only at the end, which lets files with CRLF line ends parse like
// those with LF.
std::string_view trim (std::string_view text)
{
	while (!text.empty () && (text.front () == ' ' || text.front () == '\t'))
		text.remove_prefix (1);
	while (!text.empty () && (text.back () == ' ' || text.back () == '\t' || text.back () == '\r'))
		text.remove_suffix (1);
	return text;
}

// Dots are allowed, so a whole section path can be checked in one go; empty parts inside it are
// caught by makeStyle. A colon passes only if the caller asks for it.
bool isKey (std::string_view key, bool colon = false)
{
	if (key.empty ())
		return false;
	for (char c : key)
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
		      c == '.' || (colon && c == ':')))
			return false;
	return true;
}

/** A whole text as a finite number. */
bool readNumber (double& value, std::string_view text)
{
	// strtod needs a terminated string, which a string_view does not promise.
	std::string copy (text);
	if (copy.empty ())
		return false;
	char* end = nullptr;
	value = std::strtod (copy.c_str (), &end);
	// The number must use up the whole text, so "12px" fails at the "p". Comparing the value with
	// itself drops NaN, and the bounds drop the infinities.
	return end == copy.c_str () + copy.size () && value == value && value < 1e300 && value > -1e300;
}

bool readColour (uint32_t& rgba, std::string_view text)
{
	if (text.size () != 7 && text.size () != 9)
		return false;
	if (text[0] != '#')
		return false;
	uint32_t value = 0;
	for (char c : text.substr (1))
	{
		int digit = (c >= '0' && c <= '9')   ? c - '0'
		            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
		            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
		                                     : -1;
		if (digit < 0)
			return false;
		value = (value << 4) | uint32_t (digit);
	}
	// Six digits get an opaque alpha appended: "#202020" becomes 0x202020FF, while "#303030E0" is
	// kept as 0x303030E0.
	rgba = text.size () == 7 ? (value << 8) | 0xFF : value;
	return true;
}

/** Adds the entry to the style; false for a malformed line or a key given twice. */
bool parseEntry (Style& style, std::string_view line, const std::string& folder)
{
	size_t equals = line.find ('=');
	if (equals == std::string_view::npos)
		return false;
	std::string_view left = trim (line.substr (0, equals));
	std::string_view value = trim (line.substr (equals + 1));
	// Forms are tested first because they have a blank after the kind where other entries have a
	// dot. The 5 below skips "form" and that blank.
	if (left.starts_with ("form ") || left.starts_with ("form\t"))
	{
		std::string name (trim (left.substr (5)));
		if (!isKey (name) || !isKey (value))
			return false;
		// emplace leaves an existing key alone and reports false, which is how a repeated key
		// becomes an error here and for the other kinds.
		return style.forms.emplace (name, std::string (value)).second;
	}
	size_t dot = left.find ('.');
	if (dot == std::string_view::npos)
		return false;
	// The kind ends at the first dot, so later dots belong to the key: "metric.a.b" is the metric
	// "a.b".
	std::string_view kind = left.substr (0, dot);
	std::string key (left.substr (dot + 1));
	// An entry's key may name a variant after a colon ("SpeakerIcon:Unknown").
	if (!isKey (key, true))
		return false;
	if (kind == "colour")
	{
		uint32_t rgba = 0;
		return readColour (rgba, value) && style.colours.emplace (key, rgba).second;
	}
	if (kind == "metric")
	{
		double number = 0;
		return readNumber (number, value) && style.metrics.emplace (key, number).second;
	}
	if (kind == "font")
	{
		// Splits at the first space only, so "11 Sans" gives size 11 and family "Sans", and a
		// family name may itself contain spaces.
		size_t space = value.find (' ');
		double size = 0;
		if (space == std::string_view::npos || !readNumber (size, value.substr (0, space)) || size <= 0)
			return false;
		std::string_view family = trim (value.substr (space + 1));
		return !family.empty () && style.fonts.emplace (key, Font {std::string (family), size}).second;
	}
	if (kind == "option")
	{
		double number = 0;
		// The range is tested before the cast because converting an out-of-range double to int32_t
		// is undefined. The last test refuses fractions: 2.5 becomes 2 and no longer matches.
		if (!readNumber (number, value) || number < -2147483648.0 || number > 2147483647.0 ||
		    number != double (int32_t (number)))
			return false;
		return style.options.emplace (key, int32_t (number)).second;
	}
	if (kind == "image")
	{
		ImageEntry entry;
		// The part after the bar is either a count or a list of names: "a.png | 4" has four frames
		// and "a.png | up down" has two named ones. Without a bar the whole value is the file and
		// there is one frame.
		size_t bar = value.find ('|');
		std::string_view file = trim (value.substr (0, bar));
		if (file.empty ())
			return false;
		// Folder and file are simply joined, so a folder passed to parseTheme has to end with its
		// separator.
		entry.path = folder + std::string (file);
		if (bar != std::string_view::npos)
		{
			std::string_view frames = trim (value.substr (bar + 1));
			double count = 0;
			// The count is tried first, so a single frame name that reads as a number is taken as
			// a count.
			if (readNumber (count, frames))
			{
				if (count < 1 || count > 4096 || count != double (int32_t (count)))
					return false;
				entry.frameCount = int32_t (count);
			}
			else
			{
				while (!frames.empty ())
				{
					size_t space = frames.find_first_of (" \t");
					std::string_view name = frames.substr (0, space);
					if (!isKey (name))
						return false;
					entry.frameNames.emplace_back (name);
					// Trimming again swallows runs of blanks, which would otherwise yield an empty
					// name and fail the line.
					frames = space == std::string_view::npos ? std::string_view () : trim (frames.substr (space));
				}
				if (entry.frameNames.empty () || entry.frameNames.size () > 4096)
					return false;
				entry.frameCount = int32_t (entry.frameNames.size ());
			}
		}
		return style.images.emplace (key, std::move (entry)).second;
	}
	return false;
}

class ThemeManager final: public IThemeManager
{
public:
	const char* getThemeFileExtension () const override { return kExtension; }

	// The style is null whenever this fails. The package id and the translation table are not
	// used.
	tresult loadTheme (IVisualStyle*& style, const String& location, const CString&, ITranslationTable*) override
	{
		style = nullptr;
		std::string path (MutableCString (location, TextEncoding::kUTF8).str ());
		std::string text;
		std::string folder;
		if (path.starts_with (kResourcePrefix))
		{
			if (path.substr (kResourcePrefix.size ()) != std::string ("default.") + kExtension)
				return kResultFailed;
			text = kDefaultTheme;
		}
		else
		{
			std::ifstream file (path, std::ios::binary);
			if (!file)
				return kResultFailed;
			std::ostringstream read;
			read << file.rdbuf ();
			text = read.str ();
			size_t slash = path.rfind ('/');
			// The slash is kept, so "/themes/a.zctheme" gives "/themes/". Without a slash the
			// folder is empty and image paths stay relative to the working directory.
			folder = slash == std::string::npos ? std::string () : path.substr (0, slash + 1);
		}
		String folderText;
		folderText.appendCString (TextEncoding::kUTF8, folder.c_str ());
		return parseTheme (style, text.data (), int64_t (text.size ()), folderText);
	}

	void unloadTheme (IVisualStyle* style) override
	{
		// Gives up the manager's reference, which frees the tree unless someone else retained it.
		// Only top styles are listed, so a sub-style or an unknown pointer changes nothing.
		std::erase_if (loaded, [style] (const AutoPtr<Style>& kept) { return kept.get () == style; });
	}

	tresult parseTheme (IVisualStyle*& result, const char* data, int64_t length, const String& folderText) override
	{
		result = nullptr;
		if (!data || length < 0)
			return kResultFailed;
		std::string folder (MutableCString (folderText, TextEncoding::kUTF8).str ());
		std::string_view text (data, size_t (length));
		AutoPtr<Style> top (new Style);
		// Entries before the first heading go into the top style.
		Style* current = top.get ();
		while (!text.empty ())
		{
			size_t end = text.find ('\n');
			std::string_view line = trim (text.substr (0, end));
			text = end == std::string_view::npos ? std::string_view () : text.substr (end + 1);
			// A "#" starts a comment only at the beginning of a line; further on it belongs to the
			// value, as in colours.
			if (line.empty () || line.front () == '#')
				continue;
			if (line.front () == '[')
			{
				// The test for the closing bracket must come first: a lone "[" fails there, before
				// size minus 2 could wrap round. "[]" fails as an empty key.
				if (line.back () != ']' || !isKey (line.substr (1, line.size () - 2)))
					return kResultFailed;
				// Each heading is a full path from the top style, not relative to the section
				// before it.
				current = top->makeStyle (line.substr (1, line.size () - 2));
				if (!current)
					return kResultFailed;
				continue;
			}
			// The data has an explicit length and may contain NUL bytes, which would cut a value
			// short once it is used as a C string.
			if (line.find ('\0') != std::string_view::npos || !parseEntry (*current, line, folder))
				return kResultFailed;
		}
		// This stored reference keeps the tree alive after the local pointer goes, so the raw
		// result stays valid. It is added only once each line has passed.
		loaded.push_back (top);
		result = top.get ();
		return kResultOk;
	}

private:
	std::vector<AutoPtr<Style>> loaded;
};

} // namespace

IThemeManager* GetThemeManager ()
{
	// Created on first use and never deleted, so borrowed styles stay valid even while static
	// objects are being destroyed at exit.
	static ThemeManager* manager = new ThemeManager;
	return manager;
}
