// SharedState: the one block of variables that all eight programs share.
//
// Every program declares the block from the one list below, so all of them hold the same
// variables in the same order and of the same types. The block is zero and empty when the
// launcher starts; at every hand-over it is written into the machine file and the next program
// reads it back before it does anything else.
//
// Stored form (in the machine file, never in a user file), all numbers little-endian:
//
//   offset  size  meaning
//   0       4     magic "ZRVS"
//   4       8     layout hash of the declaration list (types and names, in order)
//   12      ...   the variables in declaration order:
//                   integer  2 bytes, two's complement       long    4 bytes
//                   single   4 bytes, IEEE 754 bit pattern    text    u32 length, then bytes
//                   table    its elements in order
//                   dynamic  u8 allocated; when 1: per dimension i16 lower, i16 upper, then
//                            the elements, first subscript slowest
#pragma once

#include <cstdint>
#include <string>

#include "shared/arrays.h"

namespace zrv {

// The eight arrays the form library declares in the block; allocated by the start-up and map
// programs, used by nobody.
struct ReservedFormArraySet {
  DynArray<Text, 2> texts_a;
  DynArray<int16_t, 2> integers_a;
  DynArray<int16_t, 1> list_a;
  DynArray<Text, 2> texts_b;
  DynArray<int16_t, 2> integers_b;
  DynArray<int16_t, 1> list_b;
  DynArray<Text, 1> names_a;
  DynArray<Text, 1> names_b;
  friend bool operator==(const ReservedFormArraySet&, const ReservedFormArraySet&) = default;
};

// ZoomWindowX1 .. ZoomWindowY2: element k belongs to zoom level k (element 0 unused).
using ZoomTable = Table<int16_t, 0, 4>;
// FileNameTable: 12-character names, blank padded, entries 1 to 50.
using FileNames = Table<Text, 1, 50>;
// The label glyphs: row = character, columns 1 to 20 = its image.
using GlyphTable = DynArray<int16_t, 2>;
using IntegerList = DynArray<int16_t, 1>;
using TextGrid = DynArray<Text, 2>;

// X(type, name): the block in declaration order. Changing this list changes the layout hash,
// so programs built before and after the change refuse each other's machine file.
#define ZRV_SHARED_STATE(X)                   \
  X(GlyphTable, GlyphsUpper)                  \
  X(GlyphTable, GlyphsDigit)                  \
  X(GlyphTable, GlyphsLower)                  \
  X(int32_t, ClickPollTicks)                  \
  X(Text, SelectedCityName)                   \
  X(Text, SelectedCityCode)                   \
  X(int16_t, ZoomLevel)                       \
  X(int16_t, MapWindowX1)                     \
  X(int16_t, MapWindowY1)                     \
  X(int16_t, MapWindowWidth)                  \
  X(int16_t, MapWindowHeight)                 \
  X(ZoomTable, ZoomWindowX1)                  \
  X(ZoomTable, ZoomWindowY1)                  \
  X(ZoomTable, ZoomWindowX2)                  \
  X(ZoomTable, ZoomWindowY2)                  \
  X(int16_t, NextAction)                      \
  X(int16_t, PrintPending)                    \
  X(int16_t, MousePresent)                    \
  X(Text, OptionFlags)                        \
  X(int16_t, TripState)                       \
  X(Text, MagnifierCursor)                    \
  X(Text, FourArrowCursor)                    \
  X(int16_t, ItineraryRowsStored)             \
  X(Text, TripSpareText)                      \
  X(Text, LastSavedTripName)                  \
  X(Text, TripFileName)                       \
  X(int16_t, RouteMode)                       \
  X(int16_t, TripMiles)                       \
  X(float, TripHours)                         \
  X(float, SpeedFactor)                       \
  X(int16_t, NewTripFlag)                     \
  X(FileNames, FileNameTable)                 \
  X(int16_t, PrevLinkRecord)                  \
  X(int16_t, CurLinkRecord)                   \
  X(Text, StartLocationName)                  \
  X(IntegerList, FormConfig)                  \
  X(ReservedFormArraySet, ReservedFormArrays) \
  X(TextGrid, ChoiceLists)

struct SharedStateBlock {
#define ZRV_DECLARE_SHARED(type, name) type name{};
  ZRV_SHARED_STATE(ZRV_DECLARE_SHARED)
#undef ZRV_DECLARE_SHARED
  friend bool operator==(const SharedStateBlock&, const SharedStateBlock&) = default;
};

// This program's copy of the block.
extern SharedStateBlock SharedState;

namespace shared {

// The hash of the declaration list: every variable's type and name, in order.
uint64_t LayoutHash();

// The block in its stored form.
std::string Encode(const SharedStateBlock& block);

// Reads a stored block. Returns an empty string, or what is wrong with the bytes; `block` is
// left unchanged on failure.
std::string Decode(const uint8_t* bytes, size_t length, SharedStateBlock& block);

// Program start: reads the block from the machine file (all zero and empty at system start)
// and arranges that the hand-over stores it again. A damaged block ends the system with a
// message.
void LoadAtStart();

}  // namespace shared
}  // namespace zrv
