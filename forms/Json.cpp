// The form descriptions' JSON, read with nlohmann's parser (ordered, so that
// members keep the order in which they are written) and turned into our own
// plain value tree, which is all the loader needs.
#include "forms/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// Far deeper than any form description; bounds the recursion of the copy.
constexpr int MaxDepth = 64;

using TOrderedJson = nlohmann::ordered_json;

bool Convert(const TOrderedJson& In, TJsonValue& Out, int Depth, std::string& Error) {
  if (Depth > MaxDepth) {
    Error = "nesting deeper than " + std::to_string(MaxDepth) + " levels";
    return false;
  }
  switch (In.type()) {
    case TOrderedJson::value_t::null:
      Out.Kind = TJsonValue::jkNull;
      return true;
    case TOrderedJson::value_t::boolean:
      Out.Kind = TJsonValue::jkBool;
      Out.Bool = In.get<bool>();
      return true;
    case TOrderedJson::value_t::number_integer:
    case TOrderedJson::value_t::number_unsigned:
    case TOrderedJson::value_t::number_float:
      Out.Kind = TJsonValue::jkNumber;
      Out.Number = In.get<double>();
      if (!std::isfinite(Out.Number)) {
        Error = "number out of range";
        return false;
      }
      return true;
    case TOrderedJson::value_t::string:
      Out.Kind = TJsonValue::jkString;
      Out.String = In.get<std::string>();
      return true;
    case TOrderedJson::value_t::array:
      Out.Kind = TJsonValue::jkArray;
      Out.Items.resize(In.size());
      for (size_t i = 0; i < In.size(); ++i)
        if (!Convert(In[i], Out.Items[i], Depth + 1, Error)) return false;
      return true;
    case TOrderedJson::value_t::object:
      Out.Kind = TJsonValue::jkObject;
      Out.Members.reserve(In.size());
      for (const auto& [key, value] : In.items()) {
        Out.Members.emplace_back(key, TJsonValue{});
        if (!Convert(value, Out.Members.back().second, Depth + 1, Error)) return false;
      }
      return true;
    default:  // binary values and discarded results never come out of parse()
      Error = "unsupported value";
      return false;
  }
}

}  // namespace

TJsonValue::TJsonValue() = default;
TJsonValue::TJsonValue(const TJsonValue&) = default;
TJsonValue::TJsonValue(TJsonValue&&) noexcept = default;
TJsonValue& TJsonValue::operator=(const TJsonValue&) = default;
TJsonValue& TJsonValue::operator=(TJsonValue&&) noexcept = default;
TJsonValue::~TJsonValue() = default;

const TJsonValue* TJsonValue::Find(std::string_view Name) const {
  for (const auto& [key, value] : Members)
    if (key == Name) return &value;
  return nullptr;
}

bool ParseJson(std::string_view Text, TJsonValue& Out, std::string& Error) {
  TOrderedJson doc;
  try {
    doc = TOrderedJson::parse(Text.begin(), Text.end());
  } catch (const TOrderedJson::parse_error& e) {
    Error = std::string(e.what()) + " (at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const TOrderedJson::exception& e) {  // a number too large for a double
    Error = std::string(e.what()) + " (at byte 0)";
    return false;
  }
  Out = TJsonValue{};
  std::string why;
  if (!Convert(doc, Out, 0, why)) {
    Error = why + " (at byte 0)";
    Out = TJsonValue{};
    return false;
  }
  return true;
}
