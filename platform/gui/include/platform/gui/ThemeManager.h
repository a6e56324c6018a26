#pragma once
// The theme manager of the GUI stand-in: loads an application theme and
// hands back its visual style, the style that every view gets as its theme.
//
// Theme files (extension "zctheme") are UTF-8 text, one entry per line;
// blank lines and lines starting with "#" are skipped:
//
//   [Name]                 starts the style of that name; "A.B" is the
//                          sub-style "B" of the style "A" (made as needed).
//                          Entries before the first header belong to the
//                          theme's own (top) style.
//   colour.<key> = #RRGGBB or #RRGGBBAA
//   metric.<key> = <number>
//   font.<key>   = <size> <family>      (size a positive number)
//   option.<key> = <integer>            a style option (32-bit signed)
//   image.<key>  = <file name>          (relative to the theme's folder)
//   image.<key>  = <file name> | <count>           a PNG strip of that many
//   image.<key>  = <file name> | <name> <name> ... frames, or of one named
//                                                  frame per name
//   form <Name>  = <ViewClass>          a form that createView makes as a view
//                                       of that class name
//
// Keys are ASCII letters, digits, "_", "-" and "." (an entry's key may also
// hold ":", as in "image.SpeakerIcon:Unknown"); a line that fits none of
// these forms, a second entry of one key in one style, or more than 64 levels
// of sub-styles make the whole load fail.
//
// The resource "default" (location "resource:///default.zctheme") is the
// built-in theme, always present.

#include "core/portable/IUnknown.h"
#include "core/portable/ResultCode.h"

#include <cstdint>

class CString;
class String;
struct ITranslationTable;
struct IImage;

struct IVisualStyle: IUnknown
{
	/** False (out unchanged) when the style has no such colour. */
	virtual bool getColour (uint32_t& rgba, const CString& key) const = 0;
	virtual double getMetric (const CString& key, double defaultValue) const = 0;
	virtual bool getFont (String& family, double& size, const CString& key) const = 0;
	/** The image's file location, or false. */
	virtual bool getImage (String& location, const CString& key) const = 0;
	virtual int32_t getOption (const CString& key, int32_t defaultValue) const = 0;
	/** The image read from its PNG file on first use and kept by the style
	    (no reference added; its current frame is shared by every user);
	    null when the key is missing or the file is not a PNG strip with its
	    frames. */
	virtual IImage* getImageObject (const CString& key) const = 0;
	/** The sub-style of a dotted name ("Standard.Sprite"); null when none. No reference added. */
	virtual IVisualStyle* getStyle (const CString& name) const = 0;
	/** A new view (one reference) of the class the form names, made by the
	    view class registry; null for an unknown form or class. */
	virtual IUnknown* createView (const CString& formName) const = 0;

	static constexpr UID kIID {0x9D9E7CB6, 0xFE4A, 0x426E, 0x86, 0x41, 0xBD, 0xDA, 0x45, 0x84, 0x84, 0x3B};

protected:
	~IVisualStyle () = default;
};

struct IThemeManager
{
	/** The extension of theme files, without the dot: "zctheme". */
	virtual const char* getThemeFileExtension () const = 0;
	/** 0 and the theme's top style (held by the manager until unloadTheme),
	    or failure and null. A location is a file path or a "resource:///"
	    name of the built-in themes. */
	virtual tresult loadTheme (IVisualStyle*& style, const String& location, const CString& applicationId,
	                           ITranslationTable* table) = 0;
	virtual void unloadTheme (IVisualStyle* style) = 0;
	/** Parses a theme's text (what loadTheme does after reading the file). */
	virtual tresult parseTheme (IVisualStyle*& style, const char* text, int64_t length, const String& folder) = 0;

protected:
	~IThemeManager () = default;
};

/** The one theme manager of the process; never null, never released. */
IThemeManager* GetThemeManager ();
