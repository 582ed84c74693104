// A small JSON reader for the form descriptions: objects keep the order in
// which their members are written, because stored properties are applied in
// stored order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TJsonValue {
 public:
  enum TKind : uint8_t { jkNull, jkBool, jkNumber, jkString, jkArray, jkObject };

  TKind Kind = jkNull;
  bool Bool = false;
  double Number = 0;
  std::string String;                                       // UTF-8
  std::vector<TJsonValue> Items;                            // array elements
  std::vector<std::pair<std::string, TJsonValue>> Members;  // object members, in order

  // Defined where TJsonValue is complete: a member pair of this very type
  // cannot be destroyed or copied inside its own class body (clang instantiates
  // those members there).
  TJsonValue();
  TJsonValue(const TJsonValue&);
  TJsonValue(TJsonValue&&) noexcept;
  TJsonValue& operator=(const TJsonValue&);
  TJsonValue& operator=(TJsonValue&&) noexcept;
  ~TJsonValue();

  // The first member named Name, or nullptr.
  const TJsonValue* Find(std::string_view Name) const;
};

// Parses Text (UTF-8). On failure returns false and sets Error to a message
// with the byte offset.
bool ParseJson(std::string_view Text, TJsonValue& Out, std::string& Error);
