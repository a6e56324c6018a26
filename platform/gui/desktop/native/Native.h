#pragma once
// The desktop's own dialogs and clipboard in the GUI layer's seams: alert
// boxes as GtkMessageDialog, the file selector as GtkFileChooserDialog,
// popups as GtkMenu at their place, views run as dialogs in modal windows,
// progress displays as windows with a bar and Cancel, and the system
// clipboard as GTK's CLIPBOARD selection.

namespace Native {

void install ();
void uninstall ();

/** The window that a dialog stays above: the active one of ours, or null. */
void* parentWindow ();

/** The alerts up say that a quit waits for them, when one does. */
void showQuitPending ();

} // namespace Native
