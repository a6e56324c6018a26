#pragma once
// Framework-wide string ids: object properties and messages, document and
// preset description keys, preset handler keys, the editing environment,
// file information, list changes, plug-in presentation, and four signal
// channels with their signals. Each shares the pooled constant of its text;
// all are built in the order of the list by one unit before main and
// released at exit in reverse order. "selectionChanged" is listed twice (the
// editing environment's and a list's); both share one pooled object.

#include "core/values/CString.h"

#include <cstdint>

// clang-format off
#define ZC_FRAMEWORK_STRING_IDS(X) \
	X (kTitle, "title") \
	X (kIcon, "icon") \
	X (kPathChanged, "pathChanged") \
	X (kActiveDocumentChanged, "activeDocumentChanged") \
	X (kInitialTitle, "initialTitle") \
	X (kDocumentMimeType, "Document:MimeType") \
	X (kDocumentGenerator, "Document:Generator") \
	X (kDocumentFormatVersion, "Document:FormatVersion") \
	X (kDocumentCreator, "Document:Creator") \
	X (kDocumentTitle, "Document:Title") \
	X (kDocumentLocalizedTitle, "Document:LocalizedTitle") \
	X (kDocumentDescription, "Document:Description") \
	X (kDocumentLocalizedDescription, "Document:LocalizedDescription") \
	X (kDocumentKeywords, "Document:Keywords") \
	X (kDocumentNotes, "Document:Notes") \
	X (kPresetDataFile, "Preset:DataFile") \
	X (kPresetDataMimeType, "Preset:DataMimeType") \
	X (kPresetTypeDescription, "Preset:TypeDescription") \
	X (kPresetSubFolder, "Preset:SubFolder") \
	X (kPresetHandlerLocation, "PresetHandler:Location") \
	X (kPresetHandlerVendor, "PresetHandler:Vendor") \
	X (kPresetHandlerFallbackClassID, "PresetHandler:FallbackClassID") \
	X (kEditEnvironment, "EditEnvironment") \
	X (kActiveEditorChanged, "activeEditorChanged") \
	X (kEditSelectionChanged, "selectionChanged") \
	X (kFocusItemChanged, "focusItemChanged") \
	X (kFileInfo1, "fileInfo1") \
	X (kFileInfo2, "fileInfo2") \
	X (kListSelectionChanged, "selectionChanged") \
	X (kOrderChanged, "orderChanged") \
	X (kVisibleChanged, "visibleChanged") \
	X (kItemAdded, "itemAdded") \
	X (kItemRemoved, "itemRemoved") \
	X (kPluginPresentationChanged, "PluginPresentationChanged") \
	X (kDefaultPresentation, "default") \
	X (kLocationsChanged, "LocationsChanged") \
	X (kApplicationChannel, "Vyr.Application") \
	X (kFeatureDisabled, "FeatureDisabled") \
	X (kRequestRestart, "RequestRestart") \
	X (kRequestQuit, "RequestQuit") \
	X (kUIInitialized, "UIInitialized") \
	X (kPresetManagerChannel, "Vyr.PresetManager") \
	X (kPresetCreated, "PresetCreated") \
	X (kPresetRemoved, "PresetRemoved") \
	X (kPresetsRefreshed, "PresetsRefreshed") \
	X (kOpenPreset, "OpenPreset") \
	X (kRevealPreset, "RevealPreset") \
	X (kExtendPresetMenu, "ExtendPresetMenu") \
	X (kGetPresetsCompleted, "GetPresetsCompleted") \
	X (kDocumentManagerChannel, "Vyr.DocumentManager") \
	X (kDocumentDirty, "DocumentDirty") \
	X (kEditorRegistryChannel, "Vyr.EditorRegistry") \
	X (kEditorActivated, "EditorActivated")
// clang-format on

namespace FrameworkStringIds {

#define ZC_DECLARE_FRAMEWORK_STRING_ID(name, text) extern const CString name;
ZC_FRAMEWORK_STRING_IDS (ZC_DECLARE_FRAMEWORK_STRING_ID)
#undef ZC_DECLARE_FRAMEWORK_STRING_ID

/** Every id in the order they are built. */
const CString* const* getAll ();
int32_t getCount ();

} // namespace FrameworkStringIds
