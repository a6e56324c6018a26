#pragma once
// The columns of a list view: width, title and id of each, made by class id
// through the plug-in manager. A model owns its column list and hands it to
// its views, which lay their cells out by it.

#include "core/portable/IUnknown.h"
#include "core/values/CString.h"
#include "core/values/String.h"

#include <cstdint>

struct IColumnList: IUnknown
{
	/** Appends a column; the two further values are kept for the view
	    (every caller passes 0). False when the list cannot grow. */
	virtual bool addColumn (int32_t width, const String& title, const CString& id, int32_t minWidth, int32_t flags) = 0;
	virtual int32_t countColumns () const = 0;
	/** The empty text outside 0..count-1. */
	virtual CString getColumnId (int32_t index) const = 0;
	virtual String getColumnTitle (int32_t index) const = 0;
	/** 0 outside 0..count-1. */
	virtual int32_t getColumnWidth (int32_t index) const = 0;

	static constexpr UID kClassID {0x1B9E84D2, 0x4C6A, 0x4F1D, 0x9E, 0x27, 0x5D, 0x13, 0xA8, 0x40, 0xC6, 0x7B};
	static constexpr UID kIID {0x86A2D0F4, 0x37E1, 0x4B58, 0xA0, 0x9C, 0x6E, 0x22, 0xB1, 0x5F, 0x0D, 0x38};

protected:
	~IColumnList () = default;
};

/** Whoever a model hands its column list to (an item view). */
struct IColumnReceiver
{
	/** The list is not retained by the call. */
	virtual void acceptColumns (IColumnList* columns, int64_t extra) = 0;

protected:
	~IColumnReceiver () = default;
};
