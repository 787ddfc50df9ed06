#include "tools/atlas/form_rules.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "forms/frmfile.h"

namespace zrv::atlas {

namespace {

struct Area {
  int left, top, width, height;
};
constexpr Area kFullScreen{0, 0, 640, 480};

struct Limits {
  double low, high;
};

// A field the program reads by its number.
struct FieldRule {
  int number;
  int16_t type;
  const char* what;  // for the message
  int width = 0;     // text kinds: the exact width; 0 = any
  std::optional<Limits> limits = std::nullopt;
};

struct FormRule {
  std::string_view name;
  Area picture;
  std::vector<FieldRule> fields;
  std::vector<int> button_codes;  // each the code of one of the form's push buttons
};

// The speed percentage: the map divides driving times by it, so it stays positive, and the
// settings screen checks the same range itself when F5 skips the field's own check.
constexpr Limits kSpeedPercentLimits{25, 150};

const std::vector<FormRule>& Rules() {
  static const std::vector<FormRule> rules = {
      {"ZRV3T", kFullScreen, {}, {-60, -61}},
      {"ZRV3S",
       {112, 75, 416, 330},
       {{1, forms::kCheckBoxField, "the state abbreviations' check box"},
        {2, forms::kCheckBoxField, "the highways' check box"},
        {3, forms::kInt16Field, "the speed percentage", 3, kSpeedPercentLimits}},
       {-62, -63}},
      {"ZRV3E", kFullScreen, {}, {-61}},
      {"ZRV34A", {240, 144, 192, 240}, {}, {-60, -61, -62}},
      {"ZRV34B", {200, 140, 240, 160}, {{1, forms::kListField, "the list of trips", 9}}, {-60, -61}},
      {"ZRV34C",
       {200, 140, 240, 180},
       {{1, forms::kButtonField, "the save button"},
        {2, forms::kButtonField, "the do-not-save button"},
        {3, forms::kUpperField, "the trip name", 8}},
       {-60, -61}},
      {"ZRV34D",
       {200, 132, 240, 260},
       {{3, forms::kListField, "the list of trips", 9},
        {4, forms::kUpperField, "the new name", 8},
        {5, forms::kButtonField, "the field the focus takes in delete mode"}},
       {-60, -61, -62, -63}},
  };
  return rules;
}

std::string KindName(int16_t type) {
  switch (type) {
    case forms::kCheckBoxField:
      return "a check box";
    case forms::kInt16Field:
      return "an integer field";
    case forms::kListField:
      return "a list field";
    case forms::kUpperField:
      return "an upper-case text field";
    case forms::kButtonField:
      return "a push button";
    default:
      return "a field of type " + std::to_string(type);
  }
}

std::string Num(double v) {
  return std::to_string(static_cast<long>(v));
}

std::string CheckField(const FormSource& form, const FieldRule& rule) {
  const std::string where = form.file + ": " + form.name + " field " + std::to_string(rule.number);
  if (static_cast<int>(form.fields.size()) < rule.number) {
    return where + " (" + rule.what + ") is missing: the form has " +
           std::to_string(form.fields.size()) + " fields";
  }
  const FormFieldSource& f = form.fields[static_cast<size_t>(rule.number - 1)];
  const forms::FieldRecord& r = f.record;
  const std::string at = form.file + ":" + std::to_string(f.line) + ": " + form.name + " field " +
                         std::to_string(rule.number) + " (" + rule.what + ")";
  // A hot area shares the check box's type; the program needs the box that holds "X".
  const bool hot_area = r.FieldType == forms::kCheckBoxField && r.LowLimit == 0;
  if (r.FieldType != rule.type || (rule.type == forms::kCheckBoxField && hot_area)) {
    return at + " must be " + KindName(rule.type);
  }
  if (r.Protected != 0) return at + " must not be protected";
  if (rule.width != 0 && r.FieldRight - r.FieldLeft + 1 != rule.width) {
    return at + " must be " + std::to_string(rule.width) + " characters wide";
  }
  if (rule.limits && (r.LowLimit != rule.limits->low || r.HighLimit != rule.limits->high)) {
    return at + " must have the limits " + Num(rule.limits->low) + " to " +
           Num(rule.limits->high);
  }
  return "";
}

}  // namespace

std::string CheckFormRules(const FormSource& form) {
  const auto rule = std::find_if(Rules().begin(), Rules().end(),
                                 [&](const FormRule& r) { return r.name == form.name; });
  if (rule == Rules().end()) return "";
  const Area& a = rule->picture;
  if (form.left_px != a.left || form.top_px != a.top || form.width != a.width ||
      form.height != a.height) {
    return form.file + ": the " + form.name + " picture must cover (" + std::to_string(a.left) +
           "," + std::to_string(a.top) + ")-(" + std::to_string(a.left + a.width - 1) + "," +
           std::to_string(a.top + a.height - 1) + "), not (" + std::to_string(form.left_px) + "," +
           std::to_string(form.top_px) + ")-(" + std::to_string(form.left_px + form.width - 1) +
           "," + std::to_string(form.top_px + form.height - 1) + ")";
  }
  for (const FieldRule& f : rule->fields) {
    if (std::string e = CheckField(form, f); !e.empty()) return e;
  }
  for (const int code : rule->button_codes) {
    const bool found =
        std::any_of(form.fields.begin(), form.fields.end(), [&](const FormFieldSource& f) {
          return f.record.FieldType == forms::kButtonField && f.record.ColorOrValue == code &&
                 f.record.Protected == 0;
        });
    if (!found) {
      return form.file + ": " + form.name + " needs a push button with the code " +
             std::to_string(code);
    }
  }
  return "";
}

}  // namespace zrv::atlas
