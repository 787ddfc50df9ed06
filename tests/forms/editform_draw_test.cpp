// Field drawing over a form picture on the emulated 640 x 480 screen: text fields on the
// background read from the picture, check marks that follow their texts, scroll-bar thumbs
// placed by value; push buttons pressed and raised, the 3-D frame and the blinking cursor, all
// read back pixel by pixel.
#include "forms/editform_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/editform_internal.h"
#include "forms/frmfile.h"
#include "forms/nonotesg.h"
#include "forms/scrollb.h"
#include "tests/forms/control_screen.h"
#include "tests/forms/form_files.h"

namespace zrv::forms::test {
namespace {

constexpr int kGround = 12;
constexpr int kBlack = 0;
constexpr int kFace = 7;
constexpr int kLight = 15;
constexpr int kDark = 8;
constexpr int kTrack = 3;

class FieldDrawing : public ControlScreen {
 protected:
  void SetUp() override {
    ControlScreen::SetUp();
    editform_internal::ResetEditFormModule();
    Paint(0, 0, 639, 479, kGround);
  }
  void TearDown() override {
    EXPECT_EQ(Mouse().hide_counter, 0) << "the cursor is shown again after the drawing";
    ControlScreen::TearDown();
  }

  // One form of the given fields at elements 1..n, texts empty.
  void Form(const std::vector<FieldRecord>& fields) {
    const auto n = static_cast<int16_t>(fields.size());
    fields_.Dim(0, n);
    texts_.Dim(0, n, 0, 2);
    fields_(0) = Header(n);
    for (int16_t i = 1; i <= n; ++i) fields_(i) = fields[static_cast<size_t>(i - 1)];
  }
  void DrawAll() {
    int16_t first = 0;
    int16_t last = 0;
    DrawFields(first, last, texts_, fields_);
  }

  FieldArray fields_;
  FormTextArray texts_;
};

FieldRecord PixelField(int16_t type, int x1, int y1, int x2, int y2) {
  FieldRecord f;
  f.FieldType = type;
  f.FieldLeft = static_cast<int16_t>(x1);
  f.FieldTop = static_cast<int16_t>(y1);
  f.FieldRight = static_cast<int16_t>(x2);
  f.FieldBottom = static_cast<int16_t>(y2);
  return f;
}

// Every kind drawn as text takes its background from one pixel of the picture, the bottom-right
// pixel of its first cell, whatever lies around it; the other kinds draw no text.
TEST_F(FieldDrawing, TextKindsTakeTheirBackgroundFromThePicture) {
  struct Case {
    int16_t type;
    int colour;
    int cell_pixel;  // the colour at the pixel the background is read from
    bool drawn;
  };
  const Case cases[] = {
      {kTextField, 15, 1, true},      {kUpperField, 14, 4, true},   {kToggleField, 0, 7, true},
      {kInt16Field, 15, 1, true},     {kDateMdyField, 1, 15, true}, {kListField, 15, 2, true},
      {kCalculatedField, 4, 3, true}, {kButtonField, 15, 1, false},
  };
  for (const Case& c : cases) {
    Paint(0, 0, 639, 479, kGround);
    FieldRecord f = TextField("F", 5, 10, 19);
    f.FieldType = c.type;
    f.ColorOrValue = static_cast<int16_t>(c.colour);
    if (c.type == kButtonField) f = PixelField(kButtonField, 72, 64, 159, 79);
    Form({f});
    texts_(1, kShownText) = "0123456789";
    Paint(72, 64, 159, 79, 6);  // the band of the field
    Paint(79, 79, 79, 79, c.cell_pixel);
    const std::vector<uint8_t> before = Snapshot(72, 64, 159, 79);
    DrawAll();
    if (c.drawn) {
      EXPECT_TRUE(CellsShow(5, 10, "0123456789", c.colour, c.cell_pixel)) << "type " << c.type;
    } else {
      EXPECT_EQ(Snapshot(72, 64, 159, 79), before) << "type " << c.type;
    }
  }
}

// The check mark follows the text: a state change flips the XOR fill of the inside once, the
// same text again draws nothing, and a hot area is never filled.
TEST_F(FieldDrawing, CheckMarkFollowsTheText) {
  struct Step {
    const char* text;
    double low_limit_after;
    int inside_after;  // colour of the box's inside (white, black when ticked)
  };
  const Step box_steps[] = {
      {"X", -2, kBlack}, {"X", -2, kBlack}, {" ", -1, 15}, {" ", -1, 15}, {"X", -2, kBlack},
  };
  FieldRecord box = PixelField(kCheckBoxField, 100, 100, 116, 114);
  box.LowLimit = -1;
  box.PageStep = 15;
  Form({box});
  Paint(101, 101, 115, 113, 15);
  DrawBox(100, 100, 116, 114, kBlack);
  for (const Step& s : box_steps) {
    texts_(1, kShownText) = s.text;
    DrawAll();
    EXPECT_EQ(fields_(1).LowLimit, s.low_limit_after) << '"' << s.text << '"';
    EXPECT_EQ(PixelsOf(s.inside_after, 101, 101, 115, 113).size(), 15u * 13u)
        << '"' << s.text << '"';
    EXPECT_EQ(Pixel(100, 100), kBlack) << "the frame belongs to the picture";
    EXPECT_EQ(Pixel(99, 107), kGround);
  }

  FieldRecord hot = PixelField(kCheckBoxField, 100, 100, 116, 114);
  hot.LowLimit = 0;
  hot.PageStep = 15;
  Form({hot});
  for (const char* text : {"X", " ", "X"}) {
    texts_(1, kShownText) = text;
    const std::vector<uint8_t> before = Snapshot(100, 100, 116, 114);
    DrawAll();
    EXPECT_EQ(fields_(1).LowLimit, 0);
    EXPECT_EQ(Snapshot(100, 100, 116, 114), before);
  }
}

// A bar's thumb goes where its value lies on the travel (start + 16 to end - 33) and ThumbPos
// follows; a value outside the limits keeps the thumb on the bar.
TEST_F(FieldDrawing, BarThumbsGoWhereTheValueSays) {
  struct Case {
    bool vertical;
    int start, end;
    double low, high;
    int16_t value;
    int16_t thumb;
  };
  const Case cases[] = {
      {false, 100, 300, 0, 151, 50, 166},   // scale 1
      {false, 100, 300, 0, 151, 0, 116},    // the start of the travel
      {false, 100, 300, 0, 151, 151, 267},  // its end
      {false, 100, 300, 0, 151, 500, 267},  // beyond the high limit
      {false, 100, 300, 10, 161, 0, 116},   // below the low limit
      {true, 50, 250, 0, 10, 4, 126},       // 4 / (10 / 151) = 60.4
      {true, 50, 250, 0, 10, 10, 217},     {true, 50, 250, -100, 100, -100, 66},
  };
  for (const Case& c : cases) {
    Paint(0, 0, 639, 479, kGround);
    const int across1 = 200;
    const int across2 = 218;
    FieldRecord bar = c.vertical ? PixelField(kVBarField, across1, c.start, across2, c.end)
                                 : PixelField(kHBarField, c.start, across1, c.end, across2);
    bar.LowLimit = c.low;
    bar.HighLimit = c.high;
    bar.ColorOrValue = c.value;
    bar.ThumbPos = static_cast<int16_t>(c.start + 16);
    int16_t no_thumb = c.vertical ? 9 : 10;
    DrawScrollBar(bar.FieldLeft, bar.FieldTop, bar.FieldRight, bar.FieldBottom, no_thumb, kLight,
                  kFace, kDark, kTrack);
    Form({bar});
    DrawAll();
    EXPECT_EQ(fields_(1).ThumbPos, c.thumb) << c.start << " value " << c.value;
    // Along the bar's middle: the thumb's black ends and face, track on either side.
    const int mid = (across1 + across2) / 2;
    const auto at = [&](int along) { return c.vertical ? Pixel(mid, along) : Pixel(along, mid); };
    EXPECT_EQ(at(c.thumb), kBlack);
    EXPECT_EQ(at(c.thumb + 16), kBlack);
    EXPECT_EQ(at(c.thumb + 8), kFace);
    if (c.thumb > c.start + 16) {
      EXPECT_EQ(at(c.thumb - 1), kTrack);
    }
    if (c.thumb < c.end - 33) {
      EXPECT_EQ(at(c.thumb + 17), kTrack);
    }
  }
}

// First 0 and last 0 cover every field of all chained forms (a chained form's header is stepped
// over) and come back as 1 and the last field's index; a range draws only its own fields.
TEST_F(FieldDrawing, RangeCoversChainedFormsAndIsWrittenBack) {
  fields_.Dim(0, 4);
  texts_.Dim(0, 4, 0, 2);
  fields_(0) = Header(2);
  fields_(1) = TextField("A", 2, 1, 3);
  fields_(2) = TextField("B", 3, 1, 3);
  fields_(3) = Header(1);
  fields_(4) = TextField("C", 4, 1, 3);
  for (int i : {1, 2, 4}) {
    fields_(i).ColorOrValue = 15;
    texts_(i, kShownText) = std::string(1, static_cast<char>('A' + i)) + "ab";
  }
  Paint(0, 0, 639, 479, 1);

  int16_t first = 2;
  int16_t last = 2;
  DrawFields(first, last, texts_, fields_);
  EXPECT_TRUE(CellsShow(3, 1, "Cab", 15, 1));
  EXPECT_EQ(PixelsOf(15, 0, 16, 23, 31).size(), 0u) << "field 1 is not in the range";

  first = 0;
  last = 0;
  DrawFields(first, last, texts_, fields_);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 4);
  EXPECT_TRUE(CellsShow(2, 1, "Bab", 15, 1));
  EXPECT_TRUE(CellsShow(4, 1, "Eab", 15, 1));

  // A range beyond the arrays draws what they hold and nothing else.
  first = 4;
  last = 40;
  DrawFields(first, last, texts_, fields_);
  EXPECT_EQ(last, 40);
}

// Drawing a notes field hands it to the notes hook, which reads one waiting key and draws
// nothing; a scrolling-text field draws nothing either.
TEST_F(FieldDrawing, NotesAndScrollingTextDrawNothing) {
  FieldRecord notes = TextField("N", 5, 10, 30);
  notes.FieldType = kNotesField;
  notes.FieldBottom = 8;
  FieldRecord scroll = TextField("S", 10, 10, 30);
  scroll.FieldType = kScrollTextField;
  scroll.FieldBottom = 1;
  Form({notes, scroll});
  texts_(1, kShownText) = "notes text";
  texts_(2, kShownText) = "scrolling text";
  TypeKey("A");
  TypeKey("B");
  const std::vector<uint8_t> before = Snapshot(0, 0, 639, 479);
  DrawAll();
  EXPECT_EQ(Snapshot(0, 0, 639, 479), before);
  EXPECT_EQ(EditorNotesRecord().Rows, 4);
  EXPECT_EQ(EditorNotesRecord().Columns, 21);
  EXPECT_EQ(EditorNotesRecord().ColorWord, 0 + 256 * kGround);
  EXPECT_EQ(EditorScrollTextRecord().WindowWidth, 21);
  EXPECT_EQ(texts_(2, kShownText), "scrolling text");
  NotesLines lines;
  lines.Dim(0, 1);
  Text key;
  int16_t mode = 1;
  NotesRecord record;
  EditNotesHook(lines, key, mode, record);
  EXPECT_EQ(key, "b") << "the drawing took the first key";
}

class ButtonDrawing : public FieldDrawing {
 protected:
  // A push button as the picture has it (3-pixel bevels), pressed and raised by the editor
  // inside its outline.
  void SetUp() override {
    FieldDrawing::SetUp();
    DrawRaisedBox(200, 200, 280, 230, 3, kFace, kDark, kLight);
  }
  static constexpr int16_t kX1 = 201, kY1 = 201, kX2 = 279, kY2 = 229;
};

TEST_F(ButtonDrawing, PressedAndRaisedLooks) {
  ButtonImageArray image;
  DrawButtonPressed(kX1, kY1, kX2, kY2, image);
  // The mark is sized like a capture of the inside: 10 bytes x 4 planes x 23 rows + 4, in words.
  ASSERT_TRUE(image.allocated());
  EXPECT_EQ(image.Upper(), 462);
  EXPECT_EQ(Column(240, 201, 206), (std::vector<int>{kBlack, kDark, kFace, kFace, kFace, kFace}));
  EXPECT_EQ(Row(215, 201, 206), (std::vector<int>{kBlack, kDark, kFace, kFace, kFace, kFace}));
  EXPECT_EQ(Pixel(240, 229), kBlack);
  EXPECT_EQ(Pixel(279, 215), kBlack);

  DrawButtonRaised(kX1, kY1, kX2, kY2, image);
  EXPECT_EQ(Column(240, 201, 205), (std::vector<int>{kBlack, kLight, kLight, kFace, kFace}));
  EXPECT_EQ(Row(215, 201, 205), (std::vector<int>{kBlack, kLight, kLight, kFace, kFace}));
  EXPECT_EQ(Column(240, 226, 229), (std::vector<int>{kFace, kDark, kDark, kBlack}));
  EXPECT_EQ(Row(215, 276, 279), (std::vector<int>{kFace, kDark, kDark, kBlack}));
}

// Too little memory for the mark: nothing is drawn pressed, and the raise that follows draws
// nothing either. The limit is the mark's size in words against half the free bytes.
TEST_F(ButtonDrawing, TooLittleMemoryDrawsNeitherLook) {
  struct Case {
    int32_t free_bytes;
    bool pressed;
  };
  for (const Case c : {Case{925, false}, Case{926, true}, Case{100, false}}) {
    Paint(0, 0, 639, 479, kGround);
    DrawRaisedBox(200, 200, 280, 230, 3, kFace, kDark, kLight);
    editform_internal::SetFreeArrayBytes(c.free_bytes);
    const std::vector<uint8_t> before = Snapshot(195, 195, 285, 235);
    ButtonImageArray image;
    DrawButtonPressed(kX1, kY1, kX2, kY2, image);
    EXPECT_EQ(image.Upper() != 0, c.pressed) << c.free_bytes;
    EXPECT_EQ(Snapshot(195, 195, 285, 235) == before, !c.pressed) << c.free_bytes;
    if (!c.pressed) {
      DrawButtonRaised(kX1, kY1, kX2, kY2, image);
      EXPECT_EQ(Snapshot(195, 195, 285, 235), before) << c.free_bytes;
    }
  }
}

TEST_F(FieldDrawing, Frame3DLooks) {
  struct Case {
    int16_t look;
    int top_left;
    int bottom_right;
  };
  for (const Case c : {Case{kFrameRaised, kLight, kDark}, Case{kFrameSunken, kDark, kLight},
                       Case{3, kLight, kDark}}) {
    Paint(0, 0, 639, 479, kGround);
    DrawFrame3D(100, 100, 200, 150, c.look);
    EXPECT_EQ(Pixel(150, 100), c.top_left) << c.look;
    EXPECT_EQ(Pixel(100, 125), c.top_left) << c.look;
    EXPECT_EQ(Pixel(150, 150), c.bottom_right) << c.look;
    EXPECT_EQ(Pixel(200, 125), c.bottom_right) << c.look;
    EXPECT_EQ(Pixel(150, 125), kGround) << "a frame only";
  }
}

// The cursor toggles when the tick count passes a multiple of the period, at once with the
// immediate period, and once more at the next timed call after that.
TEST_F(FieldDrawing, CursorBlinksWithTheTickCount) {
  CursorXorColor() = static_cast<int16_t>(kLineXor + 15);
  Paint(0, 0, 639, 479, kBlack);
  const int16_t x = 80;
  const int16_t y = 160;
  int16_t shown = 0;
  const auto bar_pixels = [] { return PixelsOf(15, 70, 130, 100, 170).size(); };

  int32_t tick = AlignToTick();
  while (tick % 4 != 1) tick = AlignToTick();
  struct Step {
    int32_t tick;  // relative to the aligned tick
    int16_t period;
    bool visible_after;
  };
  const Step steps[] = {
      {0, 4, false},        {1, 4, false}, {2, 4, false}, {3, 4, true},  // 4 ticks: m wrapped to 0
      {4, 4, true},         {7, 4, false},                               // the next wrap
      {7, kBlinkNow, true},                                              // at once
      {7, 4, false},  // and again at the next call
      {8, 4, false},
  };
  for (const Step& s : steps) {
    RunUntilTick(tick + s.tick);
    BlinkFieldCursor(x, y, 16, shown, s.period);
    EXPECT_EQ(bar_pixels(), s.visible_after ? 8u * 16u : 0u) << "tick +" << s.tick;
    EXPECT_EQ(shown, s.visible_after ? -1 : 0) << "tick +" << s.tick;
  }
  // The overtype cursor is the bottom 2 rows of the cell.
  BlinkFieldCursor(x, y, 2, shown, kBlinkNow);
  EXPECT_EQ(PixelsOf(15, 70, 130, 100, 170), (std::vector<std::pair<int, int>>{{80, 158},
                                                                               {81, 158},
                                                                               {82, 158},
                                                                               {83, 158},
                                                                               {84, 158},
                                                                               {85, 158},
                                                                               {86, 158},
                                                                               {87, 158},
                                                                               {80, 159},
                                                                               {81, 159},
                                                                               {82, 159},
                                                                               {83, 159},
                                                                               {84, 159},
                                                                               {85, 159},
                                                                               {86, 159},
                                                                               {87, 159}}));
}

}  // namespace
}  // namespace zrv::forms::test
