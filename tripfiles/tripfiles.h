// ZRV34, the trip file program: it has no screen of its own. Each run draws one dialog (the trip
// menu may go on to the save dialog and then the load dialog) over the map picture the map
// program left on the screen, keeps the screen area under the dialog in display memory behind
// the visible page, puts it back, and hands over to the map again (or, leaving the system with
// an unsaved route, to the start-up program).
#pragma once

#include <cstdint>

namespace zrv::tripfiles {

// The program's module-level code: the graphics mode without clearing the map, the mouse, then
// the dialog NextAction asks for (741 and 742 the trip menu, 241 the save dialog before the
// system ends, 242 the delete and copy dialog).
void TripFilesStart();

// The trip menu: new trip (-60), load trip (-61), the third button (-62) and Esc. Does not
// return.
[[noreturn]] void TripMenu();

// The load dialog. `area_column` and `area_row` name the trip menu's area when the menu is still
// on the screen (the dialog puts it back first), both 0 otherwise. Does not return.
[[noreturn]] void LoadTripDialog(int16_t area_column, int16_t area_row);

// The save dialog for the working pair: save under a name (-60, then the name and Enter), do
// not save (-61), Esc. Returns only for 741 with `return_flag` 1 (set to 0 then), once the
// choice is carried out; otherwise hands over.
void SaveTripDialog(int16_t& return_flag, int16_t new_trip_flag);

// The delete and copy dialog. Does not return.
[[noreturn]] void ManageTripsDialog();

}  // namespace zrv::tripfiles
