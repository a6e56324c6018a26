#pragma once
// A test hook of the main window: what it shows and where, as one JSON
// object in window units, so that a test driving the window with real input
// knows where to point and what to expect there without a fixed picture.
//
//     {"width": W, "height": H,
//      "panels": {"list": [l, t, r, b], "plan": [...], "meters": [...], "inspector": [...]},
//      "rows": [{"id": "SIM-0001", "name": "...", "selected": true, "rect": [...]}],
//      "listControls": [{"name": "Edit Speaker", "kind": "button", "enabled": true, ...}],
//      "plan": {"rect": [...], "layer": [...], "grid": [gx, gy], "offset": [ox, oy],
//               "positions": [{"id": "...", "location": [x, y], "rect": [...]}]},
//      "meters": [{"name": "...", "meter": [...], "scale": [...], "label": [...]}],
//      "displays": [{"kind": "eq", "rect": [...]}, {"kind": "dynamics", "rect": [...]}],
//      "controls": [{"name": "Volume", "kind": "slider", "text": "...", "rect": [...]}],
//      "scrolling": {"inspector": {"rect": [...], "scroll": [x, y], "content": [w, h],
//                                  "bars": {"vertical": {"track": [...], "thumb": [...]}}}, ...}}
//
//      "venue": {"name": "...", "editing": true},
//      "venueHeader": {"controls": [...], "labels": [...]},
//      "venues": {"rect": [...], "rows part": [...], "scroll": 0, "controls": [...], "labels": [...],
//                 "rows": [{"name": "...", "groups": "...", "speakers": "...", "mode": "plain",
//                           "rect": [...], "visible": true, "controls": [...], "labels": [...]}]}}
//
// "layer" is the plan's first group layer, the one drops land on; locations
// are in its coordinates. "controls" lists the shown inspector's standard controls
// (kind "check", "slider", "combo", "entry" or "button"), each named by the
// label of its row or its own title, with the text it shows. "venue" is the
// venue in use, "editing" whether the editor shows it (else the venue
// list). The venue panels list their controls named by their titles and
// the texts they draw as "labels" ({"text": "...", "rect": [...]}); the
// list ("venues", while it is shown) its rows, each in the mode "plain",
// "renaming" or "asking delete", "visible" while it lies wholly in the rows'
// part (scrolled). "scrolling" tells, for each part that scrolls ("list",
// "plan", "meters", "inspector", "groupInspector", "venues"), what it shows
// of its content, how far it is scrolled, the content's size and the
// scroll bars it shows ("vertical", "horizontal": each bar's track and its
// thumb). A meter strip's "name" is the speaker's name it shows in its
// "label" rectangle.

#include <string>

class MainWindowContent;

namespace MainWindowProbe {

/** The content's state as described above. */
std::string describe (const MainWindowContent& content);

} // namespace MainWindowProbe
