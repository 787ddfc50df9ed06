// A stand-in launcher ZRV prints one line (in a window, after a key, so that the user can first
// switch the printer off with Pause) and hands over to ZRVPRINT, the same program under another
// name, whose hand-over must end that job. ZRVPRINT prints as the map, itinerary and city screens
// will: a text job of LPRINT and LPRINT USING lines under an error trap that reports the error,
// waits for a key and sends the line again, then a 3-second pause (the job ends), then a sideways
// inverted PCL dump of its screen, again after a key when the dump fails. It ends the system when
// the dump went through; Esc at a printer error gives up instead.
#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/print_picture.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine/hw.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/lprint.h"
#include "platform/runtime/runtime.h"
#include "platform/vga/vga.h"
#include "support/printdump.h"

namespace {

bool g_gave_up = false;

// A key after the message: Esc gives the print up, any other key tries again.
bool KeyToRetry(const char* what) {
  std::fprintf(stderr, "printer error: %s\n", what);
  return zrv::keyboard::WaitKey().character != 27;
}

zrv::rt::ErrorAction PrinterTrap(int number) {
  if (!zrv::rt::IsPrinterError(number)) return zrv::rt::ErrorAction::kReport;
  if (KeyToRetry(zrv::rt::ErrorText(number))) return zrv::rt::ErrorAction::kResume;
  g_gave_up = true;
  return zrv::rt::ErrorAction::kResumeNext;
}

}  // namespace

int main(int, char** argv) {
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  zrv::rt::StartProgram(name.c_str());
  if (name == "ZRV") {
    // In a window the user first gets a key's time to switch the printer off with Pause.
    if (zrv::machine::M().header.config.headless == 0) zrv::keyboard::WaitKey();
    zrv::rt::OnError(&PrinterTrap);
    zrv::rt::Lprint("HAND-OVER");
    zrv::rt::Chain("ZRVPRINT.EXE", 1);
  }
  zrv::hw::Regs r;
  r.ax = 0x0012;
  zrv::hw::Int(0x10, r);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      zrv::vga::SetPixelDirect(x, y, zrv::test::PrintPictureColour(x, y));
    }
  }

  zrv::rt::OnError(&PrinterTrap);
  zrv::rt::Lprint(zrv::test::kPrintTitle);
  zrv::rt::LprintUsing("     Total miles ........ #####", {1234});
  zrv::rt::LprintUsing("     Total expenses .....$$####", {75});
  zrv::rt::OffError();
  if (g_gave_up) zrv::rt::End(1);

  zrv::machine::AdvanceTime(3'000'000'000);
  for (;;) {
    int16_t printer = 0x101;
    zrv::PrintScreenDump("075", printer, 0, 1, 1, 1);
    if (printer != -1) break;
    if (!KeyToRetry("the dump failed")) zrv::rt::End(1);
  }
  zrv::rt::End(0);
}
