/*
 * Keeps each id's constant name and its text side by side in one list macro, so declarations and
 * any other expansion of the list stay in step. ZC_FRAMEWORK_IDS takes the name of another macro
 * and applies it to every (name, text) pair; this header expands it once, to declare the constants
 * in the FrameworkIds namespace. Code that needs one id uses its constant, while code that walks
 * them all uses getAll together with getCount. The text can't be worked out from the name:
 * kPackageIconSetFile stands for "package.iconset" and kMainStringTable for "~main".
 */
#pragma once
// The fixed 8-bit ids of the class library: signals, channels, attribute and
// description keys. Each shares the pooled constant text of its characters;
// all are built in the order of the list by one unit before main and
// released at exit in reverse order.

#include "core/values/CString.h"

#include <cstdint>

// clang-format off
#define ZC_FRAMEWORK_IDS(X) \
	X (kActivate, "activate") \
	X (kDeactivate, "deactivate") \
	X (kChanged, "changed") \
	X (kPropertyChanged, "propertyChanged") \
	X (kDestroyed, "destroyed") \
	X (kResolver, "Resolver") \
	X (kClassDocGroup, "Class:DocGroup") \
	X (kDocBookBook, "book") \
	X (kDocBookPart, "part") \
	X (kDocBookArticle, "article") \
	X (kDocBookChapter, "chapter") \
	X (kDocBookReference, "reference") \
	X (kDocBookRefentry, "refentry") \
	X (kDocBookRefmeta, "refmeta") \
	X (kDocBookRefentrytitle, "refentrytitle") \
	X (kDocBookRefnamediv, "refnamediv") \
	X (kDocBookRefname, "refname") \
	X (kDocBookRefsect1, "refsect1") \
	X (kHtmlHtml, "html") \
	X (kHtmlHead, "head") \
	X (kHtmlBody, "body") \
	X (kHtmlTitle, "title") \
	X (kHtmlMeta, "meta") \
	X (kHtmlStyle, "style") \
	X (kLanguageEn, "en") \
	X (kLanguageDe, "de") \
	X (kLanguageFr, "fr") \
	X (kLanguageEs, "es") \
	X (kLanguageIt, "it") \
	X (kLanguagePt, "pt") \
	X (kLanguageJa, "ja") \
	X (kLanguageZh, "zh") \
	X (kLanguageEnUS, "en-US") \
	X (kLanguageDeDE, "de-DE") \
	X (kLanguageNeutral, "neutral") \
	X (kDisplayName, "DisplayName") \
	X (kSecurityAccessData, "SecurityAccessData") \
	X (kErrorHandlerChannel, "Vyr.ErrorHandler") \
	X (kCrashReported, "CrashReported") \
	X (kLowMemoryWarning, "LowMemoryWarning") \
	X (kOpenFile, "openFile") \
	X (kLocalesChannel, "Vyr.Locales") \
	X (kInputLanguageChanged, "InputLanguageChanged") \
	X (kApplicationLanguageChanged, "ApplicationLanguageChanged") \
	X (kMainStringTable, "~main") \
	X (kFileSystemChannel, "Vyr.FileSystem") \
	X (kReleaseFile, "ReleaseFile") \
	X (kFileCreated, "FileCreated") \
	X (kFileRemoved, "FileRemoved") \
	X (kFileMoved, "FileMoved") \
	X (kFileChanged, "FileChanged") \
	X (kPackageOptionFormatVersion, "formatVersion") \
	X (kPackageOptionCompressed, "compressed") \
	X (kPackageOptionCompressionLevel, "compressionLevel") \
	X (kPackageOptionBasicencrypted, "basicencrypted") \
	X (kPackageOptionXteaencrypted, "xteaencrypted") \
	X (kPackageOptionAesencrypted, "aesencrypted") \
	X (kPackageOptionExternalkey, "externalkey") \
	X (kPackageOptionReservedblocksize, "reservedblocksize") \
	X (kPackageOptionThreadsafe, "threadsafe") \
	X (kPackageOptionFailOnInvalid, "failOnInvalid") \
	X (kPackageOptionDetailedProgressEnabled, "detailedProgressEnabled") \
	X (kPackageHandlerChannel, "Vyr.PackageHandler") \
	X (kPackagesChanged, "PackagesChanged") \
	X (kPackageMounted, "PackageMounted") \
	X (kPackageUnmounted, "PackageUnmounted") \
	X (kRescanPackages, "RescanPackages") \
	X (kPackagePrefix, "Package:") \
	X (kPackageID, "Package:ID") \
	X (kPackageShortID, "Package:ShortID") \
	X (kPackageName, "Package:Name") \
	X (kPackageLocalizedName, "Package:LocalizedName") \
	X (kPackageCopyright, "Package:Copyright") \
	X (kPackageVendor, "Package:Vendor") \
	X (kPackageDescription, "Package:Description") \
	X (kPackageLocalizedDescription, "Package:LocalizedDescription") \
	X (kPackageVersion, "Package:Version") \
	X (kPackageWebsite, "Package:Website") \
	X (kPackageExecutable, "Package:Executable") \
	X (kPackageIcon, "Package:Icon") \
	X (kPackageIconSet, "Package:IconSet") \
	X (kPackageIconSetFile, "package.iconset") \
	X (kPackageExternalKeyRequired, "Package:ExternalKeyRequired") \
	X (kClassID, "Class:ID") \
	X (kClassName, "Class:Name") \
	X (kClassRevision, "Class:Revision") \
	X (kClassCategory, "Class:Category") \
	X (kClassSubCategory, "Class:SubCategory") \
	X (kClassVendor, "Class:Vendor") \
	X (kClassFolder, "Class:Folder") \
	X (kClassLocalizedName, "Class:LocalizedName") \
	X (kClassLocalizedSubCategory, "Class:LocalizedSubCategory") \
	X (kClassLocalizedDescription, "Class:LocalizedDescription") \
	X (kSysInfoOSName, "OSName") \
	X (kSysInfoOSVersion, "OSVersion") \
	X (kSysInfoDeviceModel, "DeviceModel") \
	X (kSysInfoDeviceIdentifier, "DeviceIdentifier") \
	X (kSysInfoCPUSpeed, "CPUSpeed") \
	X (kSysInfoCPUSpeedMHz, "CPUSpeedMHz") \
	X (kSysInfoCPUIdentifier, "CPUIdentifier") \
	X (kSysInfoCPUModel, "CPUModel") \
	X (kSysInfoPhysicalRAMSize, "PhysicalRAMSize") \
	X (kSysInfoDiskModel, "DiskModel") \
	X (kSysInfoDiskSerialNumber, "DiskSerialNumber") \
	X (kSysInfoVolumeSerialNumber, "VolumeSerialNumber") \
	X (kSysInfoSystemFolderFSID, "SystemFolderFSID") \
	X (kSysInfoMACAddress, "MACAddress") \
	X (kSysInfoEthernetAdapter, "EthernetAdapter") \
	X (kSysInfoEthernetAdapterList, "EthernetAdapterList") \
	X (kSystemInformationChannel, "Vyr.SystemInformation") \
	X (kContentLocationChanged, "ContentLocationChanged") \
	X (kDeploymentLocationChanged, "DeploymentLocationChanged") \
	X (kClassMetaClassID, "Class:MetaClassID") \
	X (kClassAltClassID, "Class:AltClassID") \
	X (kClassComponentClassID, "Class:ComponentClassID") \
	X (kClassImageResource, "Class:ImageResource") \
	X (kClassTextResource, "Class:TextResource") \
	X (kCategoryNative, "Native") \
	X (kCategoryScript, "Script") \
	X (kCategoryCore, "Core") \
	X (kServicePriority, "servicePriority") \
	X (kCoreCodeLoader, "CoreCodeLoader") \
	X (kPlugInsChannel, "Vyr.PlugIns") \
	X (kClassCategoryChanged, "ClassCategoryChanged") \
	X (kRescanPlugIns, "RescanPlugIns") \
	X (kResetBlacklist, "ResetBlacklist") \
	X (kResetBlacklistDone, "ResetBlacklistDone") \
	X (kScriptTypeJavaScript, "application/javascript") \
	X (kScriptTypeLua, "application/lua") \
	X (kScriptOptionGcThreshold, "gcThreshold") \
	X (kScriptOptionStubsEnabled, "stubsEnabled") \
	X (kScriptOptionStringsEnabled, "stringsEnabled") \
	X (kScriptOptionLogMallocs, "logMallocs") \
	X (kScriptAdded, "scriptAdded") \
	X (kScriptRemoved, "scriptRemoved") \
	X (kScriptChanged, "scriptChanged") \
	X (kScriptPackageApplication, "application") \
	X (kScriptPackageExtensions, "extensions") \
	X (kScriptPackageAuthpolicy, "authpolicy")
// clang-format on

namespace FrameworkIds {

// The text parameter goes unused here, but the macro must accept it because each row of the list
// passes two arguments. The semicolon belongs inside the macro, since the rows have no separator
// between them. The extern matters: a const object at namespace scope otherwise has internal
// linkage in C++, so the line would define a separate object in each including unit instead of
// naming one shared id. For the same reason the defining unit has to see these declarations before
// its definitions.
#define ZC_DECLARE_FRAMEWORK_ID(name, text) extern const CString name;
// Turns each row into one declaration: X (kLanguageEnUS, "en-US") becomes extern const CString
// kLanguageEnUS; and the text is dropped. Nothing is constructed by this expansion. The language
// sets no order between dynamic initializers of different units, so a static object elsewhere
// can't rely on an id being built when its own constructor runs. The helper macro is undefined
// right after, while ZC_FRAMEWORK_IDS stays defined for further expansions with another macro.
ZC_FRAMEWORK_IDS (ZC_DECLARE_FRAMEWORK_ID)
#undef ZC_DECLARE_FRAMEWORK_ID

/** Every id in the order they are built. */
const CString* const* getAll ();
// The bound for a walk over getAll, whose bare pointer carries no length: valid indexes run from 0
// to getCount () - 1. As the order is that of the list, index 0 is kActivate and index 1
// kDeactivate. A row inserted in the middle shifts every later index, so refer to an id by its
// constant and don't store its position.
int32_t getCount ();

} // namespace FrameworkIds
