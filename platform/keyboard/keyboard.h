// The keyboard: the controller's data port 60h, the BIOS keyboard interrupt (9) that turns
// set-1 scan codes into key words in the 15-key buffer at 0040:001E, and the key reads the
// runtime offers.
//
// Host keys arrive as events at poll points; each scan-code byte is put on port 60h and run
// through whatever handler interrupt 9 points at in this program (a hook that chains to the
// BIOS, or the BIOS itself).
//
// BIOS data area words and bytes the keyboard keeps (segment 0040h):
//
//   0017h  shift state: 01h right Shift, 02h left Shift, 04h Ctrl, 08h Alt, 10h Scroll Lock,
//          20h Num Lock, 40h Caps Lock, 80h insert mode
//   0018h  keys held: 01h left Ctrl, 02h left Alt, 10h Scroll, 20h Num, 40h Caps, 80h Ins
//   001Ah  buffer head (offset in segment 0040h of the oldest key)
//   001Ch  buffer tail (where the next key goes; head = tail: empty)
//   001Eh  the buffer, 16 words up to 003Dh: low byte character code, high byte scan code;
//          one slot stays free, so it holds 15 keys
//   0080h  buffer start (001Eh), 0082h buffer end (003Eh): head and tail wrap between them
//   0096h  keyboard status: 01h E1h prefix seen, 02h E0h prefix seen, 04h right Ctrl held,
//          08h right Alt held, 10h enhanced keyboard
//
// Interrupt 16h: AH = 00h/10h waits for a key and returns it in AX; 01h/11h returns the next
// key in AX without taking it, zero flag clear, or sets the zero flag when there is none; 02h
// returns the shift state in AL. Grey cursor keys are stored with character code 0, as their
// keypad twins are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace zrv::keyboard {

// Power-on state: empty buffer (head = tail = 001Eh, start 001Eh, end 003Eh), no shift keys.
void PowerOn(machine::Machine& m);

// Program start: registers the BIOS interrupt 9 handler and interrupt 16h, points the vectors at
// them, serves port 60h and takes the key events of the host.
void Install();

// Runs one scan-code byte through interrupt 9 as the keyboard controller would.
void DeliverScanCode(uint8_t byte);

// A key word taken from the BIOS buffer: character code and scan code.
struct KeyWord {
  uint8_t character;
  uint8_t scan;
};

// Non-blocking read (a poll point): the oldest key of the buffer, or nothing.
std::optional<KeyWord> ReadKey();
// Waits for a key (poll points in between, the virtual clock advancing) and takes it.
KeyWord WaitKey();

// The runtime's text form of a key: "" for none, one character, or NUL + scan code for an
// extended key (character 0).
std::string KeyText(const std::optional<KeyWord>& key);

// A host key as set-1 make code: `grey` keys are sent behind an E0h prefix.
struct KeyStroke {
  uint8_t make;
  bool grey;
  bool shift;  // for characters: the character needs Shift on the US layout
};

// Key names for scripts: "Enter", "Esc", "F1".."F12", "Up", "Shift", "A", "Space", ...
std::optional<KeyStroke> KeyForName(std::string_view name);
// The US-layout key that types a character (ASCII 32-126, Enter, Tab, Backspace, Esc).
std::optional<KeyStroke> KeyForChar(char c);

}  // namespace zrv::keyboard
