// ZRV33, the itinerary program.
#include "itinerary/program.h"
#include "shared/handover.h"

int main() {
  return zrv::RunProgram("ZRV33", [] { zrv::itinerary::ItineraryStart(); });
}
