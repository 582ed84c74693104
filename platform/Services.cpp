// The process's installed services.
#include "platform/Services.h"

namespace {
TServices GServices;
}

const TServices& Services() { return GServices; }

void SetServices(const TServices& S) { GServices = S; }
