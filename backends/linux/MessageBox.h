// The one message box of the program, as a modal GTK 3 message dialog.
#pragma once

#include <string>

// Shows Text with Caption and a single OK button and returns once it is
// dismissed. Without a display the text goes to standard error instead and
// false is returned.
bool ShowMessageBox(const std::string& Text, const std::string& Caption);
