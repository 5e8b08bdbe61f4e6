// Fast evaluations (placeholder: none apply yet).
#include "platform/real_fast.h"

bool SinFast(const RealParts&, Estimate&) { return false; }
bool CosFast(const RealParts&, Estimate&) { return false; }
bool ArcTanFast(const RealParts&, Estimate&) { return false; }
bool LnFast(const RealParts&, Estimate&) { return false; }
bool ExpFast(const RealParts&, Estimate&) { return false; }
