#include "platform/runtime/keys.h"

#include "platform/keyboard/keyboard.h"

namespace zrv::rt {

std::string InKey() {
  return keyboard::KeyText(keyboard::ReadKey());
}

std::string WaitKey() {
  return keyboard::KeyText(keyboard::WaitKey());
}

}  // namespace zrv::rt
