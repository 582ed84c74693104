// Dispatch of pending window messages, for code that must wait inside the one GUI thread
// (the sprite lists' busy guard). The application service installs the real dispatcher.
#pragma once

#include <functional>

// Dispatches pending messages through the installed hook; without a hook it does nothing.
void ProcessMessages();

// Installs Hook (an empty function removes it), replacing the previous one. A hook must not
// replace itself while it runs.
void SetProcessMessagesHook(std::function<void()> Hook);
