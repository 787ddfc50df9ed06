// Test access to the form editor module's drawing and message box state.
//
// In the running system every program is a process of its own, so this state starts empty with
// each program; tests play several screens in one process and reset it between them.
#pragma once

#include <cstdint>

namespace zrv::forms::editform_internal {

// The free memory figures the module measures its arrays against, so that a test can make
// memory short; ResetEditFormModule puts the usual figures back.
void SetFreeArrayBytes(int32_t bytes);
void SetFreeStringBytes(int32_t bytes);

// Button colours, blink remainder, bar record, shared editor records, memory figures and the
// message box (hidden, nothing saved) as at program start.
void ResetEditFormModule();

// The editor's working state as at program start (part of that reset).
void ResetEditor();

// The message box's part of that reset.
void ResetMessageBoxState();

}  // namespace zrv::forms::editform_internal
