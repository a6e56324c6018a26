#pragma once
// The scripting interface of every Object, and the identity interface that
// leads from any interface pointer back to its Object.

#include "core/portable/IUnknown.h"

#include <cstdint>

class CString;
class Object;
class Variant;
struct IMessage;
struct ITypeInfo;

/** Receives the names of an object's scripting properties. */
struct IPropertyCollector: IUnknown
{
	virtual void addPropertyName (const char* name) = 0;

protected:
	~IPropertyCollector () = default;
};

struct IObject: IUnknown
{
	virtual ITypeInfo& getTypeInfo () = 0;
	virtual bool getProperty (Variant& value, const CString& name) = 0;
	virtual bool setProperty (const CString& name, const Variant& value) = 0;
	virtual bool getPropertyNames (IPropertyCollector& collector) = 0;
	virtual bool invokeMethod (Variant& result, IMessage& message) = 0;

	static constexpr UID kIID {0x2E726012, 0x522C, 0x4108, 0x98, 0x62, 0x0C, 0xD5, 0x71, 0x79, 0x52, 0x49};

protected:
	~IObject () = default;
};

/** Answered without a retain; the caller must not release it. */
struct IObjectIdentity: IUnknown
{
	/** The object when marker is Object::castMarker, else null. */
	virtual Object* identityCast (const void* marker) = 0;

	static constexpr UID kIID {0x96314A11, 0x726A, 0x4D00, 0x82, 0xA9, 0xE7, 0x10, 0xC7, 0xDF, 0xF9, 0x28};

protected:
	~IObjectIdentity () = default;
};
