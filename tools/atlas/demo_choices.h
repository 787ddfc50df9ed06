// The demonstration form screen's choice lists, shared by the screen and the form editor's fuzz
// target so that both edit the same form with the same lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "forms/frmfile.h"
#include "shared/shared_state.h"

namespace zrv::formview {

inline std::string Trimmed(const std::array<char, 8>& name) {
  std::string s(name.begin(), name.end());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The choices of the demonstration's list fields, by field name.
struct Choices {
  std::vector<const char*> fields;
  std::vector<const char*> items;
};
inline const Choices kChoices[] = {
    {{"CHOICE"}, {"Car", "Camper van", "Motorcycle", "Bicycle", "Bus", "Train", "On foot"}},
    {{"ROAD", "ROAD2"},
     {"Interstate", "US highway", "State road", "Scenic byway", "Toll road", "County road",
      "Gravel road", "Forest road", "Park road", "Ferry"}},
};

// ChoiceLists as a form screen fills it: column c serves the fields named in (0, c).
inline void FillChoiceLists(const forms::FieldArray& fields) {
  size_t rows = 0;
  for (const Choices& c : kChoices) rows = std::max(rows, c.items.size());
  SharedState.ChoiceLists.Dim(0, static_cast<int16_t>(rows), 0,
                              static_cast<int16_t>(std::size(kChoices) - 1));
  for (size_t c = 0; c < std::size(kChoices); ++c) {
    std::string numbers;
    for (int i = 1; i <= fields.Upper(); ++i) {
      const std::string name = Trimmed(fields(i).FieldName);
      if (fields(i).FieldType != forms::kHeaderType &&
          std::find(kChoices[c].fields.begin(), kChoices[c].fields.end(), name) !=
              kChoices[c].fields.end()) {
        if (!numbers.empty()) numbers += ",";
        numbers += std::to_string(i);
      }
    }
    const int col = static_cast<int>(c);
    SharedState.ChoiceLists(0, col) = numbers;
    for (size_t k = 0; k < kChoices[c].items.size(); ++k) {
      SharedState.ChoiceLists(static_cast<int>(k + 1), col) = kChoices[c].items[k];
    }
  }
}

}  // namespace zrv::formview
