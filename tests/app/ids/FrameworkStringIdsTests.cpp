/*
 * Pins down the framework's constant string ids: their number, texts and order, and that they
 * share pooled storage. Texts are compared by their characters, sharing by the pointers that str
 * () returns. The names in Application are compared by address, so they have to be the very same
 * objects as the ids.
 */
#include "app/FrameworkStringIds.h"

#include "app/Application.h"
#include "text/strings/StringExports.h"

#include <gtest/gtest.h>

#include <iterator>

TEST (FrameworkStringIds, AllIdsExistWithTheirTextsInBuildOrder)
{
	// Entry i is compared with entry i of getAll (), so a new id belongs at its build position
	// here, and the 53 in the checks and the loop rises with it. The text "selectionChanged"
	// stands twice, as two ids carry it.
	static const char* const expected[] = {
		"title",
		"icon",
		"pathChanged",
		"activeDocumentChanged",
		"initialTitle",
		"Document:MimeType",
		"Document:Generator",
		"Document:FormatVersion",
		"Document:Creator",
		"Document:Title",
		"Document:LocalizedTitle",
		"Document:Description",
		"Document:LocalizedDescription",
		"Document:Keywords",
		"Document:Notes",
		"Preset:DataFile",
		"Preset:DataMimeType",
		"Preset:TypeDescription",
		"Preset:SubFolder",
		"PresetHandler:Location",
		"PresetHandler:Vendor",
		"PresetHandler:FallbackClassID",
		"EditEnvironment",
		"activeEditorChanged",
		"selectionChanged",
		"focusItemChanged",
		"fileInfo1",
		"fileInfo2",
		"selectionChanged",
		"orderChanged",
		"visibleChanged",
		"itemAdded",
		"itemRemoved",
		"PluginPresentationChanged",
		"default",
		"LocationsChanged",
		"Vyr.Application",
		"FeatureDisabled",
		"RequestRestart",
		"RequestQuit",
		"UIInitialized",
		"Vyr.PresetManager",
		"PresetCreated",
		"PresetRemoved",
		"PresetsRefreshed",
		"OpenPreset",
		"RevealPreset",
		"ExtendPresetMenu",
		"GetPresetsCompleted",
		"Vyr.DocumentManager",
		"DocumentDirty",
		"Vyr.EditorRegistry",
		"EditorActivated",
	};
	static_assert (std::size (expected) == 53);
	// A fatal check, because the loop below reads the table up to index 52.
	ASSERT_EQ (FrameworkStringIds::getCount (), 53);
	const CString* const* all = FrameworkStringIds::getAll ();
	for (int32_t i = 0; i < 53; i++)
	{
		SCOPED_TRACE (testing::Message () << "id " << i << " " << expected[i]);
		ASSERT_NE (all[i], nullptr);
		EXPECT_STREQ (all[i]->str (), expected[i]);
		// Each shares the process's pooled constant of its text.
		const CString* pooled = GetConstantCString (expected[i]);
		ASSERT_NE (pooled, nullptr);
		// Compares pointers: equal text in storage of its own would fail.
		EXPECT_EQ (all[i]->str (), pooled->str ());
	}
}

TEST (FrameworkStringIds, SelectionChangedIsTwoConstantsOnOnePooledObject)
{
	using namespace FrameworkStringIds;
	// The constants have different addresses although both return the same characters from str ().
	EXPECT_NE (&kEditSelectionChanged, &kListSelectionChanged);
	EXPECT_EQ (kEditSelectionChanged.str (), kListSelectionChanged.str ());
	EXPECT_EQ (kEditSelectionChanged, CString ("selectionChanged"));
}

TEST (FrameworkStringIds, TheApplicationChannelAndItsSignalsAreTheApplicationsIds)
{
	// Addresses again: a separate constant with the same text would not pass.
	EXPECT_EQ (&Application::kChannel, &FrameworkStringIds::kApplicationChannel);
	EXPECT_EQ (&Application::kRequestRestart, &FrameworkStringIds::kRequestRestart);
	EXPECT_EQ (&Application::kRequestQuit, &FrameworkStringIds::kRequestQuit);
	EXPECT_EQ (&Application::kUIInitialized, &FrameworkStringIds::kUIInitialized);
	EXPECT_EQ (&Application::kFeatureDisabled, &FrameworkStringIds::kFeatureDisabled);
	EXPECT_STREQ (Application::kChannel.str (), "Vyr.Application");
}
