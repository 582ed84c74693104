// Texts made for a person from pieces: values put into a translated pattern,
// and text broken into lines for a terminal, where a Japanese character
// takes two columns and a line may break between two of them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Pattern with its places filled from Values, in the printf form that gettext
// catalogues check: "%s" takes the next value, "%2$s" the second (so that a
// translation can put them in another order), "%%" is a percent sign. A place
// without a value, or of another form, stays as written.
std::string FormatText(std::string_view Pattern, std::initializer_list<std::string_view> Values);

// The columns UTF-8 Text takes on a terminal: two for each wide (East Asian)
// character, one for any other.
size_t TextColumns(std::string_view Text);

// Text (UTF-8, one paragraph) as lines of at most Width columns, each after
// Indent blanks but the first, which goes on after the First columns that
// the caller's line holds already; ends with a line break. Lines break at
// blanks, and between wide characters, though not before closing
// punctuation nor after opening. A word longer than a line stands alone.
std::string WrapText(std::string_view Text, size_t First, size_t Indent, size_t Width);
