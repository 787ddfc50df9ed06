#include "tools/atlas/system_forms.h"

#include <array>

namespace zrv::atlas {
namespace {

std::string At(const FormSource& form, int line, const std::string& message) {
  return form.file + ":" + std::to_string(line) + ": " + message;
}

// The itinerary: a vertical bar, twenty page rows of six text fields whose widths the screen
// reads back, the code and place protected, and the buttons of the four keys it acts on.
std::string CheckItineraryForm(const FormSource& form) {
  constexpr int kPageRows = 20;
  constexpr std::array<int, 6> kWidths = {3, 20, 6, 5, 5, 25};
  constexpr std::array<const char*, 6> kColumns = {"code", "place",    "time",
                                                   "stop", "expenses", "notes"};
  constexpr int kFields = 1 + kPageRows * static_cast<int>(kWidths.size());
  const auto& fields = form.fields;
  if (static_cast<int>(fields.size()) < kFields) {
    return At(form, 1,
              "the itinerary needs at least " + std::to_string(kFields) + " fields, it has " +
                  std::to_string(fields.size()));
  }
  if (fields[0].record.FieldType != forms::kVBarField) {
    return At(form, fields[0].line, "field 1 of the itinerary must be a vbar");
  }
  for (int p = 0; p < kPageRows; ++p) {
    for (size_t c = 0; c < kWidths.size(); ++c) {
      const FormFieldSource& f = fields[static_cast<size_t>(1 + 6 * p) + c];
      const forms::FieldRecord& r = f.record;
      const std::string what =
          std::string(kColumns[c]) + " field of page row " + std::to_string(p + 1);
      if (r.FieldType != forms::kTextField)
        return At(form, f.line, "the " + what + " must be text");
      if (r.FieldRight - r.FieldLeft + 1 != kWidths[c]) {
        return At(form, f.line, "the " + what + " must be " + std::to_string(kWidths[c]) + " wide");
      }
      if ((r.Protected != 0) != (c < 2)) {
        return At(form, f.line,
                  "the " + what + (c < 2 ? " must be" : " must not be") + " protected");
      }
    }
  }
  for (const int code : {-60, -61, -62, 27}) {
    bool found = false;
    for (const FormFieldSource& f : fields) {
      found = found || (f.record.FieldType == forms::kButtonField && f.record.ColorOrValue == code);
    }
    if (!found)
      return At(form, 1, "the itinerary needs a button with code " + std::to_string(code));
  }
  return "";
}

}  // namespace

std::string CheckSystemForm(const FormSource& form) {
  if (form.name == "ZRV33A") return CheckItineraryForm(form);
  return "";
}

}  // namespace zrv::atlas
