#pragma once
// Creates objects by class id for hosts and plug-ins, and describes the
// classes it offers.

#include "core/factory/ClassDescription.h"
#include "core/portable/IUnknown.h"

struct IAttributeList;

/** Five texts that describe a factory, kept and copied as one record. */
struct FactoryInfo
{
	static constexpr int32_t kTextCount = 5;
	String texts[kTextCount];
};

struct IClassFactory: IUnknown
{
	/** kClassNotRegistered for an unknown class or a failed creation; else
	    the result of the new object's query for the interface. */
	virtual tresult createInstance (UIDRef classUID, UIDRef iid, void** object) = 0;
	virtual void getFactoryInfo (FactoryInfo& info) = 0;
	virtual int32_t getClassCount () = 0;
	/** False for an index outside 0..count-1. */
	virtual bool getClassDescription (int32_t index, ClassDescription& description) = 0;
	/** Adds the class's attributes to the receiver; false when there were none. */
	virtual bool getClassAttributes (UIDRef classUID, IAttributeList& receiver) = 0;

	static constexpr UID kIID {0xBEAC2A68, 0x8C44, 0x4CE3, 0xB4, 0x46, 0x58, 0x9B, 0xD9, 0x21, 0x5C, 0xEE};
	static constexpr UID kAlternateIID {0xC489642F, 0xED26, 0x490F, 0xB6, 0x0A, 0x67, 0x88, 0x64, 0x58, 0xB0, 0xC1};

protected:
	~IClassFactory () = default;
};

/** Decides which classes are published. */
struct IClassFilter
{
	virtual bool matches (const ClassDescription& description) = 0;

protected:
	~IClassFilter () = default;
};

/** Adds the class attributes of a class id to a receiver. */
struct IClassAttributeProvider: IUnknown
{
	virtual bool getClassAttributes (IAttributeList& receiver, UIDRef classUID) = 0;

	static constexpr UID kIID {0x2C7B9E14, 0x6A3D, 0x4F85, 0x9D, 0x21, 0xE4, 0x5A, 0x0B, 0x7C, 0x31, 0x96};

protected:
	~IClassAttributeProvider () = default;
};
