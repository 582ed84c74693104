// The executable's own resources in front of the embedded table: form
// descriptions from RCDATA, the sprite sheets from BITMAP resources.
#pragma once

namespace pgwin {

void InstallResourceHooks();

}  // namespace pgwin
