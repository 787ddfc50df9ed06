// The message box module's state, for tests.
#pragma once

namespace zrv::internal {

// Whether a box is shown (and would be closed by an empty text).
bool MessageBoxShown();
// Forgets the box shown last, as a fresh program starts.
void ResetMessageBox();

}  // namespace zrv::internal
